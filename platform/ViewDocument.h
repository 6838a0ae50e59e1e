// The document the HTML view shows. It carries the view's settings (faces, images) with it, so
// it can be built in a worker thread and handed to the view afterwards.
#pragma once

#include <QString>
#include <QTextDocument>
#include <QUrl>

struct ViewSettings {
    bool viewImages = false;
    QString defFontName = QStringLiteral("Times New Roman");
    QString defPreFontName = QStringLiteral("Courier New");
    QUrl baseUrl;
};

class ViewDocument : public QTextDocument
{
    Q_OBJECT

public:
    explicit ViewDocument(const ViewSettings& settings, QObject* parent = nullptr);

    // What every image is drawn as while images are off.
    static QImage placeholderImage();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    ViewSettings settings_;
};

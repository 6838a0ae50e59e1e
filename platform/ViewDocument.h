// The document the HTML view shows. It carries the view's settings (faces, images) with it, so
// it can be built in a worker thread and handed to the view afterwards, and a print job can build
// its own from the same source.
#pragma once

#include "DocumentParts.h"

#include <QByteArray>
#include <QString>
#include <QTextDocument>
#include <QUrl>

#include <memory>
#include <string_view>
#include <vector>

struct ViewSettings {
    bool viewImages = false;
    QString defFontName = QStringLiteral("Times New Roman");
    QString defPreFontName = QStringLiteral("Courier New");
    QUrl baseUrl;
};

// What a document is built from: its HTML text as UTF-8 and the view's settings. Kept as UTF-8,
// the text costs half what the document's own copy of it does.
struct ViewSource {
    QByteArray html;
    ViewSettings settings;
};

class ViewDocument : public QTextDocument
{
    Q_OBJECT

public:
    using Parts = std::vector<DocumentPart>;

    // No paragraph is longer than this: the layout of a paragraph is one step that nothing can
    // interrupt, and a paragraph of millions of characters takes the layout minutes.
    static constexpr int MaxBlockLength = 4096;

    explicit ViewDocument(const ViewSettings& settings, QObject* parent = nullptr);

    // The document of source, built in the calling thread: its HTML parsed, and every paragraph
    // longer than MaxBlockLength broken, at a space where there is one, into paragraphs no longer.
    static std::unique_ptr<ViewDocument> build(const ViewSource& source);

    // The document of one part of source, and that place.
    static std::unique_ptr<ViewDocument> buildPart(const ViewSource& source,
                                                   std::shared_ptr<const Parts> parts, int index);

    // Where the document stands in its text: one part of one, unless the text was too long to show whole.
    int partIndex() const { return partIndex_; }
    int partCount() const { return parts_ ? int(parts_->size()) : 1; }
    const std::shared_ptr<const Parts>& parts() const { return parts_; }

    // What every image is drawn as while images are off.
    static QImage placeholderImage();

protected:
    QVariant loadResource(int type, const QUrl& name) override;

private:
    // The document of html (UTF-8), without the attributes its import does not use (UnusedAttributes).
    static std::unique_ptr<ViewDocument> fromHtml(std::string_view html, const ViewSettings& settings);
    void breakLongBlocks();

    ViewSettings settings_;
    std::shared_ptr<const Parts> parts_;
    int partIndex_ = 0;
};

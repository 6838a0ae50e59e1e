#include "ViewDocument.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>

namespace {

constexpr int DefaultPointSize = 12;

QImage DrawPlaceholder()
{
    QImage image(16, 16, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(QColor(128, 128, 128));
    painter.drawRect(0, 0, 15, 15);
    painter.fillRect(3, 9, 10, 4, QColor(0, 128, 0));
    painter.fillRect(9, 3, 3, 3, QColor(192, 0, 0));
    return image;
}

} // namespace

ViewDocument::ViewDocument(const ViewSettings& settings, QObject* parent)
    : QTextDocument(parent), settings_(settings)
{
    setDefaultFont(QFont(settings_.defFontName, DefaultPointSize));
    setDefaultStyleSheet(QStringLiteral("pre, tt, code, kbd, samp, xmp, listing { font-family: \"%1\"; }")
                             .arg(settings_.defPreFontName));
    if (settings_.baseUrl.isValid())
        setBaseUrl(settings_.baseUrl);
}

QImage ViewDocument::placeholderImage()
{
    static const QImage placeholder = DrawPlaceholder();
    return placeholder;
}

QVariant ViewDocument::loadResource(int type, const QUrl& name)
{
    if (settings_.viewImages)
        return QTextDocument::loadResource(type, name);
    // A null answer would let Qt read the file itself. Background images and style sheets are
    // asked for while the document is still being parsed (and empty): an empty answer refuses
    // them. <img> pictures are asked for later, by layout and paint, and get the placeholder.
    if (isEmpty())
        return type == ImageResource ? QVariant(QByteArray()) : QVariant(QString());
    if (type == ImageResource)
        return placeholderImage();
    return QString();
}

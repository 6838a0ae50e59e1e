#include "ViewDocument.h"

#include "UnusedAttributes.h"

#include <QByteArray>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextList>

#include <vector>

namespace {

constexpr int DefaultPointSize = 12;

QImage drawPlaceholder()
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

// Where a paragraph of text is broken: before the last space that keeps each piece within the
// limit, or at the limit when a piece has no space in its second half; never inside a surrogate
// pair. The positions are offsets into text, in increasing order.
std::vector<int> BreakPositions(const QString& text, int limit)
{
    std::vector<int> breaks;
    int start = 0;
    while (text.size() - start > limit) {
        int at = start + limit;
        // Only the piece's second half is searched: searching on back through the text before it
        // made a paragraph with no space in it cost the square of its length.
        const int half = start + limit / 2 + 1;
        const qsizetype space = QStringView(text).sliced(half, at - half).lastIndexOf(u' ');
        if (space >= 0)
            at = half + int(space) + 1;
        else if (text.at(at - 1).isHighSurrogate())
            --at;
        breaks.push_back(at);
        start = at;
    }
    return breaks;
}

} // namespace

ViewDocument::ViewDocument(const ViewSettings& settings, QObject* parent)
    : QTextDocument(parent), settings_(settings)
{
    // The view is read-only; an undo stack would only keep a copy of every change made here.
    setUndoRedoEnabled(false);
    setDefaultFont(QFont(settings_.defFontName, DefaultPointSize));
    setDefaultStyleSheet(QStringLiteral("pre, tt, code, kbd, samp, xmp, listing { font-family: \"%1\"; }")
                             .arg(settings_.defPreFontName));
    if (settings_.baseUrl.isValid())
        setBaseUrl(settings_.baseUrl);
}

std::unique_ptr<ViewDocument> ViewDocument::build(const ViewSource& source)
{
    return fromHtml(std::string_view(source.html.constData(), std::size_t(source.html.size())),
                    source.settings);
}

std::unique_ptr<ViewDocument> ViewDocument::buildPart(const ViewSource& source,
                                                      std::shared_ptr<const Parts> parts, int index)
{
    if (!parts || parts->size() <= 1)
        return build(source);
    const std::string_view whole(source.html.constData(), std::size_t(source.html.size()));
    std::unique_ptr<ViewDocument> document =
        fromHtml(DocumentParts::textOf(whole, parts->at(std::size_t(index))), source.settings);
    document->parts_ = std::move(parts);
    document->partIndex_ = index;
    return document;
}

std::unique_ptr<ViewDocument> ViewDocument::fromHtml(std::string_view html, const ViewSettings& settings)
{
    auto document = std::make_unique<ViewDocument>(settings);
    const std::string read = UnusedAttributes::removedFrom(html);
    document->setHtml(QString::fromUtf8(read.data(), qsizetype(read.size())));
    document->breakLongBlocks();
    return document;
}

void ViewDocument::breakLongBlocks()
{
    // One edit block: a cursor moved outside one lays its paragraph out to find its place.
    QTextCursor cursor(this);
    cursor.beginEditBlock();
    for (QTextBlock block = firstBlock(); block.isValid(); block = block.next()) {
        if (block.length() <= MaxBlockLength + 1)
            continue;
        const std::vector<int> breaks = BreakPositions(block.text(), MaxBlockLength);
        const int start = block.position();
        // The pieces after the first go on the item; in a list they would each be an item of
        // their own.
        QTextBlockFormat continued = block.blockFormat();
        if (const QTextList* list = block.textList()) {
            continued.setObjectIndex(-1);
            continued.setIndent(list->format().indent());
        }
        // From the end, so that the earlier positions stay where they were.
        for (auto at = breaks.rbegin(); at != breaks.rend(); ++at) {
            cursor.setPosition(start + *at);
            cursor.insertBlock(continued);
        }
        block = findBlock(start + breaks.back() + int(breaks.size()));
    }
    cursor.endEditBlock();
}

QImage ViewDocument::placeholderImage()
{
    static const QImage placeholder = drawPlaceholder();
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

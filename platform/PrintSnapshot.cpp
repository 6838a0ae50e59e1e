#include "PrintSnapshot.h"

#include <QAbstractTextDocumentLayout>
#include <QPixmap>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFrame>

namespace {

// Images are asked of the document on view, so the page shows what the window shows and nothing is read
// from disk behind the view's back. They are asked here, in the window's thread, and kept as QImage: a
// pixmap belongs to the window's thread and cannot be painted in the job's.
QHash<QString, QImage> ImagesOf(const QTextDocument& source)
{
    QHash<QString, QImage> images;
    auto* asked = const_cast<QTextDocument*>(&source);
    for (QTextBlock block = source.firstBlock(); block.isValid(); block = block.next()) {
        for (auto piece = block.begin(); !piece.atEnd(); ++piece) {
            const QTextCharFormat format = piece.fragment().charFormat();
            if (!format.isImageFormat())
                continue;
            const QString name = format.toImageFormat().name();
            if (images.contains(name))
                continue;
            QVariant resource;
            QMetaObject::invokeMethod(asked, "loadResource", Qt::DirectConnection,
                                      Q_RETURN_ARG(QVariant, resource),
                                      Q_ARG(int, QTextDocument::ImageResource), Q_ARG(QUrl, QUrl(name)));
            QImage image;
            if (resource.userType() == QMetaType::QImage)
                image = resource.value<QImage>();
            else if (resource.userType() == QMetaType::QPixmap)
                image = resource.value<QPixmap>().toImage();
            else if (resource.userType() == QMetaType::QByteArray)
                image.loadFromData(resource.toByteArray());
            images.insert(name, image);
        }
    }
    return images;
}

// The document laid out on paper. It answers only with the images taken from the view; anything else is
// refused, as a null answer would let Qt read files itself.
class PrintDocument : public QTextDocument
{
protected:
    QVariant loadResource(int type, const QUrl&) override
    {
        return type == ImageResource ? QVariant(QByteArray()) : QVariant(QString());
    }
};

} // namespace

PrintSnapshot::PrintSnapshot(const QTextDocument& source)
    : empty_(source.isEmpty()), defaultFont_(source.defaultFont()),
      defaultStyleSheet_(source.defaultStyleSheet()), defaultTextOption_(source.defaultTextOption()),
      indentWidth_(source.indentWidth()), baseUrl_(source.baseUrl()),
      title_(source.metaInformation(QTextDocument::DocumentTitle)),
      url_(source.metaInformation(QTextDocument::DocumentUrl)), rootFrame_(source.rootFrame()->frameFormat()),
      firstBlock_(source.firstBlock().blockFormat()), firstBlockChar_(source.firstBlock().charFormat())
{
    if (empty_)
        return;
    images_ = ImagesOf(source);
    // Copying reads the end of the document through a cursor, which asks an existing layout to reach
    // it. That layout belongs to this thread: it is brought there now (the view has mostly done so
    // already), so that the copying thread only reads.
    if (auto* layout = source.findChild<QAbstractTextDocumentLayout*>(QString(), Qt::FindDirectChildrenOnly))
        layout->blockBoundingRect(source.lastBlock());
}

void PrintSnapshot::copyContent(const QTextDocument& source)
{
    if (!empty_)
        content_ = QTextDocumentFragment(&source);
}

std::unique_ptr<QTextDocument> PrintSnapshot::makeDocument() const
{
    auto document = std::make_unique<PrintDocument>();
    document->setUndoRedoEnabled(false);
    document->setDefaultFont(defaultFont_);
    document->setDefaultStyleSheet(defaultStyleSheet_);
    document->setDefaultTextOption(defaultTextOption_);
    document->setIndentWidth(indentWidth_);
    document->setBaseUrl(baseUrl_);
    document->setMetaInformation(QTextDocument::DocumentTitle, title_);
    document->setMetaInformation(QTextDocument::DocumentUrl, url_);
    document->rootFrame()->setFrameFormat(rootFrame_);
    for (auto image = images_.cbegin(); image != images_.cend(); ++image)
        document->addResource(QTextDocument::ImageResource, QUrl(image.key()), image.value());
    return document;
}

void PrintSnapshot::insertContent(QTextDocument& document)
{
    if (empty_)
        return;
    // A fragment carries the formats of the blocks after its first; the first one's are set here.
    QTextCursor target(&document);
    target.setBlockFormat(firstBlock_);
    target.setBlockCharFormat(firstBlockChar_);
    target.insertFragment(content_);
    // Gone in the thread that made it.
    content_ = QTextDocumentFragment();
}

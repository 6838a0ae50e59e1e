/*
 * Puts one bookmark tree on the clipboard in two forms, Markdown text and linked HTML. The source
 * is read once and both writers work from that tree, so the forms cannot differ in content read.
 */
#include "BookmarkClipboard.h"

#include "ConversionService.h"
#include "ExportWriters.h"
#include "LinkedHtmlWriter.h"
#include "OpenedSource.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

std::unique_ptr<QMimeData> bookmarkMimeData(const QString& fileName, const ExportOptions& options)
{
    // Any kind of source the service reads, as Export reads it.
    const OpenedSource opened(QFile::encodeName(fileName).toStdString());
    ConversionRequest request;
    request.format = ExportFormat::Markdown;
    request.otherFiles = OtherFiles::ReadAsHtml;
    request.wholeTree = true; // two writers take it
    const PreparedExport prepared = prepareExport(opened.source(), request);
    // Throws std::bad_variant_access if the content is not a tree, so this depends on wholeTree
    // being set above.
    const auto& tree = std::get<BookmarkTree>(prepared.content);
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(writeExport(tree, ExportFormat::Markdown, options)));
    data->setHtml(QString::fromStdString(writeLinkedHtml(tree)));
    return data;
}

void copyBookmarksAsMarkdown(const QString& fileName, const ExportOptions& options)
{
    // The clipboard takes ownership of the data, hence release().
    QGuiApplication::clipboard()->setMimeData(bookmarkMimeData(fileName, options).release());
}

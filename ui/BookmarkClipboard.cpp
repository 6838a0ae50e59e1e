#include "BookmarkClipboard.h"

#include "BookmarkReader.h"
#include "ExportWriters.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>

std::unique_ptr<QMimeData> bookmarkMimeData(const QString& fileName, const ExportOptions& options)
{
    const BookmarkTree tree = readBookmarkFile(QFile::encodeName(fileName).toStdString());
    auto data = std::make_unique<QMimeData>();
    data->setText(QString::fromStdString(writeExport(tree, ExportFormat::Markdown, options)));
    data->setHtml(QString::fromStdString(writeLinkedHtml(tree)));
    return data;
}

void copyBookmarksAsMarkdown(const QString& fileName, const ExportOptions& options)
{
    QGuiApplication::clipboard()->setMimeData(bookmarkMimeData(fileName, options).release());
}

// A bookmark file on the clipboard: Markdown for plain-text editors, and the same list as HTML
// with real links, so that a word processor or a mail program keeps the links.
#pragma once

#include "ExportFormat.h"

#include <QString>

#include <memory>

class QMimeData;

// Reads the file; throws the reader's errors.
std::unique_ptr<QMimeData> bookmarkMimeData(const QString& fileName, const ExportOptions& options);

// Replaces what the clipboard held.
void copyBookmarksAsMarkdown(const QString& fileName, const ExportOptions& options);

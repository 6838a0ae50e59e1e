// Reads back a PDF written by a test with poppler's tools, page by page, in order.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The text of each page with white space simplified; empty when the file does not exist or is no PDF.
QStringList PdfPageTexts(const QString& pdfPath);

// How many lines of text each page holds, its page number left out. Tells pages apart where their text
// cannot be read back, as in a PDF that a print queue made again with fonts of its own.
QList<int> PdfPageLineCounts(const QString& pdfPath);

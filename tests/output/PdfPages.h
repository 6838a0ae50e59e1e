// Reads back a PDF written by a test with poppler's tools: the text of each page, in order.
#pragma once

#include <QString>
#include <QStringList>

// One entry per page; empty when the file does not exist or is no PDF.
QStringList PdfPageTexts(const QString& pdfPath);

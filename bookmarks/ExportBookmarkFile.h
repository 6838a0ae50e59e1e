// Exports a bookmark file in one of the formats, written atomically, for the window's Export
// command and the converter: html is the line engine's converted file (ConvertBookmarkFile and
// SaveConvertedLines, with the window's 16,368-line limit); the others are written from the tree.
#pragma once

#include "ExportFormat.h"

#include <string>

// Throws the engine's errors (InOutError, ListIndexError, CreateFileError, WriteError).
void exportBookmarkFile(const std::string& inputFile, ExportFormat format, const ExportOptions& options,
                        const std::string& outputFile);

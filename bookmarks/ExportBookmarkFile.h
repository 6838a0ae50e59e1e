// Exports a bookmark source in one of the formats, written atomically, for the window's Export
// command, through the conversion service: html is the line engine's converted file
// (ConvertBookmarkFile and SaveConvertedLines, with the window's 16,368-line limit) of a Netscape
// bookmark file; the others are written from the tree of any kind of source.
#pragma once

#include "ExportFormat.h"

#include <string>

// Throws the engine's errors (InOutError, ListIndexError, CreateFileError, WriteError),
// ConversionRefused and SourceReadError.
void exportBookmarkFile(const std::string& inputFile, ExportFormat format, const ExportOptions& options,
                        const std::string& outputFile);

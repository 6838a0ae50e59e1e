// The bookmark conversion engine: the rule that writes each bookmark's URL into its
// visible title, the run that converts a whole file, and the saving of the result.
// Plain standard C++; every failure is thrown as one of the errors in ConversionErrors.h.
#pragma once

#include "ConversionErrors.h"
#include "LineList.h"
#include "UrlStyle.h"

#include <cstddef>
#include <string>
#include <string_view>

std::string ConvertBookmarkLine(std::string_view line, UrlStyle urlStyle, bool removeDates);

// Returns the line of a Ctrl-Z that ended the file before its last byte (see
// BookmarkFileReader::ctrlZCutLine), 0 when the whole file was converted.
std::size_t ConvertBookmarkFile(const std::string& fileName, UrlStyle urlStyle, bool removeDates,
                                LineList& convertedLines);
// The same for an open descriptor, read from its start.
std::size_t ConvertBookmarkFile(int fd, UrlStyle urlStyle, bool removeDates, LineList& convertedLines);

void SaveConvertedLines(const LineList& convertedLines, const std::string& fileName);

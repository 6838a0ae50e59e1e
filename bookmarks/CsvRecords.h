// Reads the CSV files services export (RFC 4180: fields in double quotes may hold commas, doubled
// quotes and line breaks; records end with LF or CR LF).
//
// Our own on purpose: Debian has no well-kept C++ CSV library, and the whole format is the one
// small loop here. Unlike the strict reader of the tests, it takes what spreadsheets and services
// really write: LF line ends, a last record with no line end, spaces around fields.
#pragma once

#include <string>
#include <string_view>
#include <vector>

using CsvFields = std::vector<std::string>;

// Every record of the text, blank lines left out. Throws SourceReadError when a quoted field is
// never closed (a truncated file), naming the line it opened on.
std::vector<CsvFields> readCsvRecords(std::string_view text);

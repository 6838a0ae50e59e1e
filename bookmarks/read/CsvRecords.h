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

// Reads the records of a text one at a time, blank lines left out, so that a large export is
// never held as fields all at once.
class CsvRecordReader
{
public:
    explicit CsvRecordReader(std::string_view text) : text_(text) {}

    // The next record into record; false at the end of the text. Throws SourceReadError when a
    // quoted field is never closed (a truncated file), naming the line it opened on.
    bool next(CsvFields& record);
    // Where the next record starts in the text.
    std::size_t position() const { return pos_; }

private:
    void readRecord(CsvFields& record);
    std::string readField();
    std::string readQuoted();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::size_t line_ = 1;
};

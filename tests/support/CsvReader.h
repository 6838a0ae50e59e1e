// A strict RFC 4180 reader for tests: records end with CR LF, a field is either plain or in
// double quotes (a quote inside doubled), and anything else is an error rather than a guess, so
// that a test reading a writer's output also checks the output is well formed.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using CsvRecord = std::vector<std::string>;

class CsvFormatError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// Every record of the text; the last record must end with CR LF too. Throws CsvFormatError.
std::vector<CsvRecord> readCsv(std::string_view text);

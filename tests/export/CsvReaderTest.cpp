// The tests' CSV reader itself: it must read what RFC 4180 allows and refuse the rest, or the
// csv export tests would prove nothing.
#include "CsvReader.h"

#include <gtest/gtest.h>

namespace {

TEST(CsvReader, readsWhatRfc4180Allows)
{
    struct Row {
        const char* name;
        std::string text;
        std::vector<CsvRecord> records;
    };
    // A lone comma makes two empty fields, while an empty text makes no record at all. In the
    // quoted row a doubled quote reads as one, and the line breaks inside quotes do not end the
    // record.
    const Row rows[] = {
        {"nominal: plain fields", "a,b\r\nc,d\r\n", {{"a", "b"}, {"c", "d"}}},
        {"nominal: empty fields", ",\r\n", {{"", ""}}},
        {"nominal: quoted comma, quote and line breaks",
         "\"a,b\",\"say \"\"hi\"\"\",\"x\r\ny\nz\"\r\n",
         {{"a,b", "say \"hi\"", "x\r\ny\nz"}}},
        {"edge: no records at all", "", {}},
    };
    for (const Row& row : rows)
        EXPECT_EQ(readCsv(row.text), row.records) << row.name;
}

TEST(CsvReader, refusesWhatItDoesNot)
{
    struct Row {
        const char* name;
        std::string text;
    };
    // Each row breaks a single rule. The reader is stricter than the RFC about the last record: it
    // must end with CRLF as well, so an export cut short there is refused.
    const Row rows[] = {
        {"error: LF alone ends a record", "a,b\n"},
        {"error: the last record has no line end", "a,b"},
        {"error: a quote inside a plain field", "a\"b\r\n"},
        {"error: text after a closing quote", "\"a\"b\r\n"},
        {"error: a quoted field never closed", "\"a\r\n"},
    };
    for (const Row& row : rows)
        EXPECT_THROW(readCsv(row.text), CsvFormatError) << row.name;
}

} // namespace

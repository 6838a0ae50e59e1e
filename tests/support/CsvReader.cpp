/*
 * Parses the text in one forward pass over a shared cursor, pos_. A record is read field by field,
 * the first character choosing the quoted or the plain form, and each field method leaves the
 * cursor just past its field, where record() expects a comma or CR LF. The first error throws.
 */
#include "CsvReader.h"

namespace {

class CsvParser
{
public:
    explicit CsvParser(std::string_view text) : text_(text) {}

    std::vector<CsvRecord> records()
    {
        std::vector<CsvRecord> records;
        while (pos_ < text_.size())
            records.push_back(record());
        return records;
    }

private:
    CsvRecord record()
    {
        CsvRecord fields;
        for (;;) {
            // A comma promises another field, even an empty one: "a," before CR LF gives "a" and
            // "".
            fields.push_back(peek() == '"' ? quotedField() : plainField());
            if (peek() == ',') {
                ++pos_;
                continue;
            }
            // At the end of the text substr gives an empty view, so a missing last CR LF fails
            // here too.
            if (text_.substr(pos_, 2) != "\r\n")
                fail("a record that does not end with CR LF");
            pos_ += 2;
            return fields;
        }
    }

    std::string plainField()
    {
        const std::size_t end = text_.find_first_of(",\r\n\"", pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        if (stop < text_.size() && text_[stop] == '"')
            fail("a quote inside a field that is not quoted");
        std::string field(text_.substr(pos_, stop - pos_));
        pos_ = stop;
        return field;
    }

    std::string quotedField()
    {
        ++pos_;
        std::string field;
        for (;;) {
            if (pos_ >= text_.size())
                fail("a quoted field that is never closed");
            const char c = text_[pos_++];
            // A quote is settled by the character after it: "a""b" in the text gives a"b, while a
            // single quote closes the field.
            if (c != '"') {
                field += c;
            } else if (peek() == '"') {
                field += '"';
                ++pos_;
            } else {
                return field;
            }
        }
    }

    char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

    [[noreturn]] void fail(const std::string& what) const
    {
        throw CsvFormatError(what + " at byte " + std::to_string(pos_));
    }

    // A view, not a copy: the caller's text must outlive the parser.
    std::string_view text_;
    std::size_t pos_ = 0;
};

} // namespace

std::vector<CsvRecord> readCsv(std::string_view text)
{
    return CsvParser(text).records();
}

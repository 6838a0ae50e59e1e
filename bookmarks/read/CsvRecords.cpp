/*
 * Cuts CSV text into records with a single forward pass over pos_, which the reading methods
 * share. next asks readRecord for one record at a time, readRecord collects fields until a line
 * end or the end of the text, and readField hands over to readQuoted when a field opens with a
 * quote. A field reader stops on the separator and leaves it for readRecord to consume. line_
 * advances along with pos_ so that an unclosed quote can be reported by line.
 */
#include "CsvRecords.h"

#include "SourceReadError.h"

#include <cstddef>

bool CsvRecordReader::next(CsvFields& record)
{
    while (pos_ < text_.size()) {
        readRecord(record);
        if (!(record.size() == 1 && record[0].empty()))
            return true;
    }
    return false;
}

void CsvRecordReader::readRecord(CsvFields& record)
{
    record.clear();
    for (;;) {
        record.push_back(readField());
        // The text may end without a line end. After a trailing comma the loop comes round once
        // more, so "a," at the end still gives two fields, the second empty.
        if (pos_ >= text_.size())
            return;
        const char c = text_[pos_++];
        if (c == ',')
            continue;
        // A line end: LF, CR LF, or a lone CR.
        if (c == '\r' && pos_ < text_.size() && text_[pos_] == '\n')
            ++pos_;
        ++line_;
        return;
    }
}

// One field, leaving pos_ at the comma or line end after it.
std::string CsvRecordReader::readField()
{
    const std::size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] == ' ')
        ++pos_;
    if (pos_ < text_.size() && text_[pos_] == '"')
        return readQuoted();
    // Leading spaces are dropped only before a quote; an unquoted field gets them back, so " a"
    // keeps its space.
    pos_ = start;
    const std::size_t end = text_.find_first_of(",\r\n", pos_);
    const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
    std::string field(text_.substr(pos_, stop - pos_));
    pos_ = stop;
    return field;
}

std::string CsvRecordReader::readQuoted()
{
    // Kept apart because line_ moves on with each LF inside the quotes.
    const std::size_t openedOn = line_;
    ++pos_;
    std::string field;
    for (;;) {
        const std::size_t quote = text_.find('"', pos_);
        if (quote == std::string_view::npos)
            throw SourceReadError("truncated CSV: the quoted field opened on line " +
                                  std::to_string(openedOn) + " is never closed");
        const std::string_view piece = text_.substr(pos_, quote - pos_);
        for (const char c : piece)
            line_ += c == '\n' ? 1 : 0;
        field += piece;
        pos_ = quote + 1;
        // A quote straight after a quote stands for one literal quote: "a""b" is read as a"b.
        if (pos_ < text_.size() && text_[pos_] == '"') {
            field += '"';
            ++pos_;
            continue;
        }
        // Whatever follows the closing quote up to the field's end belongs to it, as spreadsheets read it.
        const std::size_t end = text_.find_first_of(",\r\n", pos_);
        const std::size_t stop = end == std::string_view::npos ? text_.size() : end;
        field += text_.substr(pos_, stop - pos_);
        pos_ = stop;
        return field;
    }
}

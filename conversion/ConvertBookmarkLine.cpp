#include "ByteScan.h"
#include "Conversion.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

constexpr std::size_t NotFound = std::string_view::npos;

// Lines carry favicon data URIs of many kilobytes, so the searches below jump from candidate to
// candidate with memchr (or eight bytes at a time) and never build an upper-cased copy of the line.

// Folding only a to z: c | 0x20 equals a lower-case letter exactly for that letter and its
// capital, so this test is the same as comparing the upper-cased byte.
bool isLetter(char c, char lower)
{
    return (static_cast<unsigned char>(c) | 0x20) == static_cast<unsigned char>(lower);
}

std::size_t findByte(std::string_view text, std::size_t from, char c)
{
    if (from >= text.size())
        return NotFound;
    const void* hit = std::memchr(text.data() + from, c, text.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - text.data()) : NotFound;
}

bool isHrefAt(std::string_view line, std::size_t i)
{
    return i + 4 <= line.size() && isLetter(line[i], 'h') && isLetter(line[i + 1], 'r') &&
           isLetter(line[i + 2], 'e') && isLetter(line[i + 3], 'f');
}

// Eight bytes at a time ("SWAR"): no library searches case-insensitively in a buffer that holds
// NUL bytes, so these few word operations are our own.
constexpr std::uint64_t Ones = 0x0101010101010101;
constexpr std::uint64_t Lows = 0x7f7f7f7f7f7f7f7f;

// Eight bytes of the text with its first byte lowest, whatever the machine's byte order.
std::uint64_t wordAt(std::string_view text, std::size_t i)
{
    std::uint64_t word;
    std::memcpy(&word, text.data() + i, sizeof word);
    if constexpr (std::endian::native == std::endian::big)
        word = __builtin_bswap64(word);
    return word;
}

// The top bit of each byte of the word that equals c, and no other bit.
std::uint64_t bytesEqual(std::uint64_t word, char c)
{
    const std::uint64_t x = word ^ (Ones * static_cast<unsigned char>(c));
    return ~(((x & Lows) + Lows) | x | Lows);
}

// Index of the first marked byte of a nonzero mask.
std::size_t firstMarked(std::uint64_t mask)
{
    return static_cast<std::size_t>(std::countr_zero(mask)) / 8;
}

// First "HREF" in any letter case: candidates are the bytes that fold to 'h'.
std::size_t findHref(std::string_view line)
{
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        for (std::uint64_t h = bytesEqual(wordAt(line, i) | (Ones * 0x20), 'h'); h != 0; h &= h - 1)
            if (isHrefAt(line, i + firstMarked(h)))
                return i + firstMarked(h);
    }
    for (; i < line.size(); ++i)
        if (isHrefAt(line, i))
            return i;
    return NotFound;
}

struct TargetExtent {
    std::size_t end;    // the first space or ">" at or after the start, or the end of the line
    std::size_t quotes; // the double quotes before it
};

TargetExtent findTargetExtent(std::string_view line, std::size_t from)
{
    const std::size_t end = from + findEitherByte(line.data() + from, line.size() - from, ' ', '>');
    const std::string_view target = line.substr(from, end - from);
    std::size_t quotes = 0;
    for (std::size_t q = findByte(target, 0, '"'); q != NotFound; q = findByte(target, q + 1, '"'))
        ++quotes;
    return {end, quotes};
}

bool isClosingAnchorAt(std::string_view line, std::size_t i)
{
    return i + 3 <= line.size() && line[i + 1] == '/' && isLetter(line[i + 2], 'a');
}

// First "</A" in any letter case (so the start of "</ADDRESS" counts too).
std::size_t findClosingAnchor(std::string_view line)
{
    for (std::size_t i = findByte(line, 0, '<'); i != NotFound; i = findByte(line, i + 1, '<'))
        if (isClosingAnchorAt(line, i))
            return i;
    return NotFound;
}

// First double quote directly followed by ">", the end of a tag's last attribute value. Found
// from the bracket's side: a tag holds many quotes but few brackets, so there are fewer hops.
std::size_t findQuoteBracket(std::string_view line)
{
    for (std::size_t i = findByte(line, 1, '>'); i != NotFound; i = findByte(line, i + 1, '>'))
        if (line[i - 1] == '"')
            return i - 1;
    return NotFound;
}

// First "ADD_DATE" before limit. Found from its underscore, which is rare in bookmark lines, where
// its first letter is in every base64 run.
constexpr std::string_view DateAttribute = "ADD_DATE";

std::size_t findDateAttribute(std::string_view text, std::size_t limit)
{
    constexpr std::size_t Underscore = 3;
    text = text.substr(0, limit);
    for (std::size_t i = findByte(text, Underscore, '_'); i != NotFound; i = findByte(text, i + 1, '_'))
        if (text.substr(i - Underscore).starts_with(DateAttribute))
            return i - Underscore;
    return NotFound;
}

struct TagMarks {
    std::size_t closingAnchor = NotFound;
    std::size_t quoteBracket = NotFound;
};

// Both marks in one pass over the line while neither is found: a bookmark's favicon lies before
// both, and is then read once rather than once for each.
TagMarks findTagMarks(std::string_view line)
{
    for (std::size_t i = 0; i < line.size(); ++i) {
        i += findEitherByte(line.data() + i, line.size() - i, '<', '>');
        if (i >= line.size())
            break;
        if (line[i] == '<' && isClosingAnchorAt(line, i)) {
            const std::size_t bracket = findQuoteBracket(line.substr(i));
            return {i, bracket == NotFound ? NotFound : bracket + i};
        }
        if (line[i] == '>' && i > 0 && line[i - 1] == '"') {
            const std::size_t anchor = findClosingAnchor(line.substr(i + 1));
            return {anchor == NotFound ? NotFound : anchor + i + 1, i - 1};
        }
    }
    return {};
}

// The text put before the closing anchor: the target as the bookmark writes it (from the second
// byte after "HREF", the first being the equals sign, up to a space or ">", with double quotes
// dropped), decorated in the chosen style. It is kept as a view of the line, so that the result
// is built in one go without a copy of the target of its own.
class InsertedText
{
public:
    InsertedText(std::string_view line, UrlStyle urlStyle)
    {
        const std::size_t href = findHref(line);
        if (href == NotFound || href + 5 >= line.size())
            return;
        const std::size_t start = href + 5;
        const TargetExtent extent = findTargetExtent(line, start);
        source_ = line.substr(start, extent.end - start);
        quotes_ = extent.quotes;
        urlSize_ = source_.size() - quotes_;
        // Byte-wise and unsigned: a target starting with a control byte is inserted bare.
        const std::size_t first = source_.find_first_not_of('"');
        if (first == NotFound || static_cast<unsigned char>(source_[first]) <= ' ')
            return;
        if (urlStyle == 0)
            prefix_ = " - ";
        else if (urlStyle == 1)
            prefix_ = " (", suffix_ = ")";
    }

    std::size_t size() const { return prefix_.size() + urlSize_ + suffix_.size(); }

    void appendTo(std::string& out) const
    {
        out.append(prefix_);
        if (quotes_ == 0)
            out.append(source_);
        else if (quotes_ == 2 && source_.front() == '"' && source_.back() == '"')
            out.append(source_.substr(1, source_.size() - 2)); // the usual HREF="target"
        else
            appendUnquoted(out);
        out.append(suffix_);
    }

    std::string text() const
    {
        std::string out;
        out.reserve(size());
        appendTo(out);
        return out;
    }

private:
    // Copied in runs between the quotes rather than byte by byte.
    void appendUnquoted(std::string& out) const
    {
        for (std::size_t from = 0; from < source_.size();) {
            std::size_t quote = findByte(source_, from, '"');
            if (quote == NotFound)
                quote = source_.size();
            out.append(source_.substr(from, quote - from));
            from = quote + 1;
        }
    }

    std::string_view prefix_;
    std::string_view source_;
    std::string_view suffix_;
    std::size_t quotes_ = 0;
    std::size_t urlSize_ = 0;
};

// The line with the text inserted at the closing anchor (or in front when there is none), as a
// sequence of three parts that is only ever copied once, into the result.
class InsertedLine
{
public:
    // The quote-bracket pair is only looked for when asked for, being needed only for the dates.
    InsertedLine(std::string_view line, UrlStyle urlStyle, bool withQuoteBracket)
        : line_(line), inserted_(line, urlStyle)
    {
        if (withQuoteBracket)
            marks_ = findTagMarks(line);
        else
            marks_.closingAnchor = findClosingAnchor(line);
        at_ = marks_.closingAnchor == NotFound ? 0 : marks_.closingAnchor;
        insertedSize_ = inserted_.size();
    }

    std::size_t size() const { return line_.size() + insertedSize_; }

    // Appends the bytes [from, to) of the line with its insertion.
    void appendRange(std::string& out, std::size_t from, std::size_t to) const
    {
        const std::size_t insertedEnd = at_ + insertedSize_;
        if (from < at_)
            out.append(line_.substr(from, std::min(to, at_) - from));
        if (from < insertedEnd && to > at_) {
            if (from <= at_ && to >= insertedEnd)
                inserted_.appendTo(out);
            else
                out.append(inserted_.text().substr(std::max(from, at_) - at_,
                                                   std::min(to, insertedEnd) - std::max(from, at_)));
        }
        if (to > insertedEnd)
            out.append(
                line_.substr(std::max(from, insertedEnd) - insertedSize_, to - std::max(from, insertedEnd)));
    }

    // Position of the first double quote followed by ">". The inserted text holds no quote and
    // never starts with ">", and the byte after the insertion point is "<" or the line's first
    // byte, so no such pair is made or broken by the insertion: it is the line's own, shifted.
    std::size_t findQuoteBracket() const
    {
        const std::size_t quote = marks_.quoteBracket;
        if (quote == NotFound || quote < at_)
            return quote;
        return quote + insertedSize_;
    }

    // Position of the first "ADD_DATE" starting before limit, which may lie in the inserted text
    // or run across either of its ends.
    std::size_t findDate(std::size_t limit) const
    {
        constexpr std::size_t Overlap = DateAttribute.size() - 1;
        if (insertedSize_ == 0)
            return findDateAttribute(line_, limit);
        if (const std::size_t date = findDateAttribute(line_, std::min(at_, limit)); date != NotFound)
            return date;
        if (limit <= at_)
            return NotFound;
        // Only the few bytes on either side of the insertion can make a match with it.
        const std::size_t before = std::min(at_, Overlap);
        std::string seam(line_.substr(at_ - before, before));
        seam += inserted_.text();
        seam += line_.substr(at_, Overlap);
        if (const std::size_t date = seam.find(DateAttribute); date != NotFound)
            return date + at_ - before < limit ? date + at_ - before : NotFound;
        if (limit <= at_ + insertedSize_)
            return NotFound;
        const std::size_t tail = findDateAttribute(line_.substr(at_), limit - insertedSize_ - at_);
        return tail == NotFound ? NotFound : tail + at_ + insertedSize_;
    }

private:
    std::string_view line_;
    InsertedText inserted_;
    TagMarks marks_;
    std::size_t at_ = 0;
    std::size_t insertedSize_ = 0;
};

} // namespace

std::string ConvertBookmarkLine(std::string_view line, UrlStyle urlStyle, bool removeDates)
{
    const InsertedLine inserted(line, urlStyle, removeDates);
    std::string result;
    // The date run: from the byte before "ADD_DATE" through the closing quote of the tag's last
    // attribute, which takes every date attribute (and whatever follows them in the tag) along.
    // It is searched on the line with its insertion, and left out while the result is built.
    if (removeDates) {
        const std::size_t quote = inserted.findQuoteBracket();
        const std::size_t date = quote == NotFound ? NotFound : inserted.findDate(quote);
        if (date != NotFound && date != 0) {
            result.reserve(inserted.size() - (quote + 2 - date));
            inserted.appendRange(result, 0, date - 1);
            inserted.appendRange(result, quote + 1, inserted.size());
            return result;
        }
    }
    result.reserve(inserted.size());
    inserted.appendRange(result, 0, inserted.size());
    return result;
}

#include "ConvertBookmarkLine.h"
#include "ByteKernels.h"
#include "ByteScan.h"
#include "Conversion.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace {

using namespace byteKernels;

constexpr std::size_t NotFound = std::string_view::npos;

// Lines carry favicon data URIs of many kilobytes, so the searches below jump from candidate to
// candidate with memchr (or eight bytes at a time) and never build an upper-cased copy of the line.

bool isHrefAt(std::string_view line, std::size_t i)
{
    return i + 4 <= line.size() && isLetter(line[i], 'h') && isLetter(line[i + 1], 'r') &&
           isLetter(line[i + 2], 'e') && isLetter(line[i + 3], 'f');
}

// First "HREF" in any letter case: candidates are the bytes that fold to 'h'.
std::size_t findHref(std::string_view line)
{
    std::size_t i = 0;
    for (; i + 8 <= line.size(); i += 8) {
        for (std::uint64_t h = bytesEqual(wordAt(line.data() + i) | (Ones * 0x20), 'h'); h != 0; h &= h - 1)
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

// The usual target is written "url": a quote at either end and none between, which one memchr
// over the inside confirms. Others have their quotes counted from quote to quote.
std::size_t countQuotes(std::string_view target)
{
    if (target.size() >= 2 && target.front() == '"' && target.back() == '"') {
        if (findByte(target.substr(0, target.size() - 1), 1, '"') == NotFound)
            return 2;
    }
    std::size_t quotes = 0;
    for (std::size_t q = findByte(target, 0, '"'); q != NotFound; q = findByte(target, q + 1, '"'))
        ++quotes;
    return quotes;
}

TargetExtent findTargetExtent(std::string_view line, std::size_t from)
{
    const std::size_t end = from + findEitherByte(line.data() + from, line.size() - from, ' ', '>');
    return {end, countQuotes(line.substr(from, end - from))};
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

// The target is an attribute value, where neither "<" nor a bare "&" means anything, but it is
// put into the title's text, where "<" opens a tag and "&" a character reference: a URL holding
// "<svg onload=...>" would become live markup, and "&copy=2" would show as "(c)=2". So "<" and ">"
// are written as references, and so is every "&" that does not already begin one ("&#39;",
// "&#x2F;", "&amp;"), which reads the same in text as in the attribute.
constexpr std::string_view MarkupBytes = "<>&";

bool isAsciiLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

bool isHexDigit(char c)
{
    return isAsciiDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Whether text[at] ("&") begins "&#digits;", "&#xhex;" or "&name;" (a letter, then letters or
// digits).
bool startsReference(std::string_view text, std::size_t at)
{
    std::size_t i = at + 1;
    bool (*allowed)(char) = nullptr;
    if (i < text.size() && text[i] == '#') {
        ++i;
        allowed = isAsciiDigit;
        if (i < text.size() && (text[i] == 'x' || text[i] == 'X')) {
            ++i;
            allowed = isHexDigit;
        }
    } else if (i < text.size() && isAsciiLetter(text[i])) {
        allowed = [](char c) { return isAsciiLetter(c) || isAsciiDigit(c); };
    } else {
        return false;
    }
    const std::size_t first = i;
    while (i < text.size() && allowed(text[i]))
        ++i;
    return i > first && i < text.size() && text[i] == ';';
}

std::string_view referenceFor(std::string_view text, std::size_t i)
{
    if (text[i] == '<')
        return "&lt;";
    if (text[i] == '>')
        return "&gt;";
    return startsReference(text, i) ? "&" : "&amp;";
}

// The size of the text with its markup bytes written as references.
std::size_t escapedSize(std::string_view text)
{
    std::size_t size = text.size();
    for (std::size_t i = text.find_first_of(MarkupBytes); i != NotFound;
         i = text.find_first_of(MarkupBytes, i + 1))
        size += referenceFor(text, i).size() - 1;
    return size;
}

void appendEscaped(std::string& out, std::string_view text)
{
    std::size_t from = 0;
    for (std::size_t i = text.find_first_of(MarkupBytes); i != NotFound;
         i = text.find_first_of(MarkupBytes, i + 1)) {
        out.append(text.substr(from, i - from));
        out.append(referenceFor(text, i));
        from = i + 1;
    }
    out.append(text.substr(from));
}

// The text put before the closing anchor: the target as the bookmark writes it (from the second
// byte after "HREF", the first being the equals sign, up to a space or ">", with double quotes
// dropped, its markup bytes escaped), decorated in the chosen style. It is kept as a view of the
// line, so that the result is built in one go without a copy of the target of its own; only a
// target with markup bytes, which is rare, is unquoted into a copy to be escaped.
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
        // ">" ends the target, so of the markup bytes only these two can be in it.
        if (findEitherByte(source_.data(), source_.size(), '<', '&') != source_.size()) {
            appendUnquoted(unescaped_);
            urlSize_ = escapedSize(unescaped_);
        }
        // Byte-wise and unsigned: a target starting with a control byte is inserted bare.
        const std::size_t first = source_.find_first_not_of('"');
        if (first == NotFound || static_cast<unsigned char>(source_[first]) <= ' ')
            return;
        if (urlStyle == UrlStyle::Dash)
            prefix_ = " - ";
        else if (urlStyle == UrlStyle::Paren)
            prefix_ = " (", suffix_ = ")";
    }

    std::size_t size() const { return prefix_.size() + urlSize_ + suffix_.size(); }

    void appendTo(std::string& out) const
    {
        out.append(prefix_);
        if (!unescaped_.empty())
            appendEscaped(out, unescaped_);
        else if (quotes_ == 0)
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
    std::string unescaped_; // the unquoted target when it has markup bytes, else empty
    std::size_t quotes_ = 0;
    std::size_t urlSize_ = 0;
};

// The line with the text inserted at the closing anchor (or in front when there is none), as a
// sequence of three parts that is only ever copied once, into the result.
class InsertedLine
{
public:
    InsertedLine(std::string_view line, TagMarks marks, UrlStyle urlStyle)
        : line_(line), inserted_(line, urlStyle), marks_(marks)
    {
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
    // The quote-bracket pair is only looked for when asked for, being needed only for the dates.
    return ConvertBookmarkLine(line, removeDates ? TagMarks::of(line) : TagMarks::closingAnchorOf(line),
                               urlStyle, removeDates);
}

std::string ConvertBookmarkLine(std::string_view line, TagMarks marks, UrlStyle urlStyle, bool removeDates)
{
    const InsertedLine inserted(line, marks, urlStyle);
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

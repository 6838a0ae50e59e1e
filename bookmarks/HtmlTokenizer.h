// A small streaming HTML tokenizer: one pass over the text, handing out text runs and tags with
// their attributes as views into the text, so that nothing is copied until a value is kept.
//
// It is our own on purpose: a bookmark file needs only a handful of the HTML tokenizer's states
// (data, tag open, end tag open, tag name, attribute name and value in double, single or no
// quotes, comment, bogus comment) and none of a DOM's tree building, and an HTML5 DOM parser
// takes about 270 times as long as merely reading the file. The states follow the WHATWG
// tokenizer's, so that text, tags and comments split where a browser splits them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The tags the reader acts on; every other tag is Other.
enum class HtmlTag : std::uint8_t { Other, A, Dd, Dl, Dt, H1, H2, H3, H4, H5, H6, Hr };

// Whether written is lower in any case (lower being in lower case): tag and attribute names.
inline bool equalsIgnoringAsciiCase(std::string_view written, std::string_view lower)
{
    if (written.size() != lower.size())
        return false;
    for (std::size_t i = 0; i < lower.size(); ++i) {
        const char c = written[i];
        if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != lower[i])
            return false;
    }
    return true;
}

struct HtmlAttribute {
    std::string_view name;  // as written
    std::string_view value; // as written, character references not decoded; empty when valueless

    bool is(std::string_view lowerName) const { return equalsIgnoringAsciiCase(name, lowerName); }
};

struct HtmlToken {
    enum class Kind { Text, StartTag, EndTag };

    Kind kind = Kind::Text;
    HtmlTag tag = HtmlTag::Other;
    std::string_view text;                 // Text: as written, character references not decoded
    std::vector<HtmlAttribute> attributes; // StartTag: in the order written, duplicates too
};

class HtmlTokenizer
{
public:
    explicit HtmlTokenizer(std::string_view text) : text_(text) {}

    // Reads the next token; false at the end of the text. Comments, DOCTYPEs, processing
    // instructions and the content of raw-text elements (<script>, <style>, <title>, ...) give no
    // token; a tag cut off by the end of the text gives none either, as in a browser.
    bool next(HtmlToken& token);

    // For text that comes in pieces, a file read block by block: like next, but gives only a
    // token that no text after the piece could change, and false when the piece ends first,
    // leaving position() at the start of what is left to read.
    bool nextWhole(HtmlToken& token);

    // Passes over the indentation and the <DT> that start an entry of a list as browsers write
    // it, for a reader that ignores both there; false, with nothing read, when the text there is
    // not that. With whole, as nextWhole.
    bool skipCommonEntryStart(bool whole);

    // The start tag of a bookmark as browsers write it in their exports, <A NAME="value" ...> with
    // the names in upper case and each attribute after a single space, read in one tight loop; the
    // favicons (ICON, ICON_URI), most of such a file's bytes and of no use to a reader, are passed
    // over and left out of the token. False, with nothing read, for any other token or way of
    // writing it, which next() then reads as usual. With whole, as nextWhole.
    bool nextCommonLink(HtmlToken& token, bool whole);

    // The title of such a bookmark: text with no markup in it, up to a "</A>" that ends it; false,
    // with nothing read, otherwise. With whole, as nextWhole.
    bool nextCommonLinkText(std::string_view& text, bool whole);

    // Where the tokenizer stands in the text.
    std::size_t position() const { return pos_; }

    // Goes on with the next piece, which starts with the part of the last one from position()
    // on; the state there (inside a <script>, say) is kept.
    void continueWith(std::string_view piece)
    {
        text_ = piece;
        pos_ = 0;
    }

private:
    std::size_t find(char c, std::size_t from) const;
    std::size_t textEnd(std::size_t from) const;
    bool startsMarkup(std::size_t lt) const;
    bool readMarkup(HtmlToken& token);
    bool readTag(HtmlToken& token, HtmlToken::Kind kind);
    bool readAttributes(HtmlToken& token);
    void skipComment();
    void skipBogusComment();
    void skipRawText();

    std::string_view text_;
    std::size_t pos_ = 0;
    std::string_view rawTextEnd_; // lower-case name whose end tag ends the raw text being skipped
};

// A small streaming HTML tokenizer: one pass over the text, handing out text runs and tags with
// their attributes as views into the text, so that nothing is copied until a value is kept.
//
// It is our own on purpose: a bookmark file needs only a handful of the HTML tokenizer's states
// (data, tag open, end tag open, tag name, attribute name and value in double, single or no
// quotes, comment, bogus comment) and none of a DOM's tree building, which would cost many times
// the reading of the file for every file read. The states follow the WHATWG
// tokenizer's, so that text, tags and comments split where a browser splits them.
#pragma once

#include "BrowserExportLine.h"
#include "HtmlToken.h"

#include <cstddef>
#include <string_view>

class HtmlTokenizer
{
public:
    explicit HtmlTokenizer(std::string_view text, HtmlTokenizerOptions options = {})
        : text_(text), options_(options), shortcut_(options)
    {
    }

    // Reads the next token; false at the end of the text. Comments, DOCTYPEs, processing
    // instructions and the content of raw-text elements (<script>, <style>, <title>, ...) give no
    // token; a tag cut off by the end of the text gives none either, as in a browser. A line
    // written the way browsers write their exports is read by the shortcut, BrowserExportLine.
    bool next(HtmlToken& token);

    // For text that comes in pieces, a file read block by block: like next, but gives only a
    // token that no text after the piece could change, and false when the piece ends first,
    // leaving position() at the start of what is left to read.
    bool nextWhole(HtmlToken& token);

    // The general states alone, with no shortcut: for the tests and the fuzzer that hold the
    // shortcut to the token these give.
    bool nextGeneral(HtmlToken& token);

    // Where the tokenizer stands in the text.
    std::size_t position() const { return pos_; }
    // Whether it stands inside the content of a raw-text element.
    bool inRawText() const { return !rawTextEnd_.empty(); }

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
    HtmlTokenizerOptions options_;
    BrowserExportLine shortcut_;
    std::size_t pos_ = 0;
    std::string_view rawTextEnd_; // lower-case name whose end tag ends the raw text being skipped
};

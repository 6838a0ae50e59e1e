// The text of an HTML document as a browser shows it: character references decoded and, for
// titles and descriptions, whitespace collapsed.
#pragma once

#include <string>
#include <string_view>

// Appends an attribute value with its character references decoded and NUL bytes made U+FFFD.
// As in browsers, a legacy name with no semicolon followed by a letter, a digit or '=' is left
// as written, so that "?a=1&copy=2" in a URL stays a query.
void appendAttributeValue(std::string& out, std::string_view raw);

// Whether raw is text that shows as it is written: words with single spaces between them and
// none at either end, no reference, no NUL and no other control byte.
bool isCollapsedPlainText(std::string_view raw);

// Builds one title or description from the pieces of text between tags: references decoded,
// each run of whitespace shown as one space, none at either end, NUL bytes dropped.
class CollapsedText
{
public:
    void append(std::string_view raw);
    // The text so far; the builder is empty afterwards.
    std::string take();
    // The text so far, valid until the builder changes; clear() empties it.
    std::string_view text() const { return text_; }
    void clear();

private:
    void appendDecoded(std::string_view decoded);

    std::string text_;
    bool pendingSpace_ = false;
};

// The tokenizer's shortcut for the lines browsers write in their exports:
//     <DT><A HREF="..." ADD_DATE="..." ICON="...">title</A>
// with the tag names and attribute names in upper case and each attribute after a single space.
// Such a token is read in one tight loop, with none of the general states' tests of each byte;
// anything written another way is left to the general states. It gives exactly the token they
// would give, which the tests and the fuzzer check by reading both ways.
#pragma once

#include "HtmlToken.h"

#include <cstddef>
#include <optional>
#include <string_view>

class BrowserExportLine
{
public:
    explicit BrowserExportLine(HtmlTokenizerOptions options) : options_(options) {}

    // The token at text[pos] when it is written as browsers write it, outside any raw text: a
    // <DT>, a bookmark's <A ...>, its </A>, or a text run up to a tag. The position after the
    // token; nullopt when the text there is written otherwise, token then holding nothing of use.
    // Every choice looks only at bytes before that position and the two after it, as the general
    // states' do, so that a token read from a piece of a file is whole as theirs is.
    std::optional<std::size_t> read(std::string_view text, std::size_t pos, HtmlToken& token) const;

private:
    std::optional<std::size_t> readLink(std::string_view text, std::size_t pos, HtmlToken& token) const;

    HtmlTokenizerOptions options_;
};

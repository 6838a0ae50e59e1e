// The tokens of a text read two ways, with the tokenizer's shortcut and by its general states
// alone, compared token by token: the tests and the fuzzer hold the shortcut to the general
// states with it.
#pragma once

#include "HtmlTokenizer.h"

#include <string>
#include <string_view>

// A token as one line: kind, tag and text, then each attribute as name=value.
inline std::string describeToken(const HtmlToken& token)
{
    std::string line = std::to_string(static_cast<int>(token.kind)) + " " +
                       std::to_string(static_cast<int>(token.tag)) + " [" + std::string(token.text) + "]";
    for (const HtmlAttribute& attribute : token.attributes)
        line += " " + std::string(attribute.name) + "=[" + std::string(attribute.value) + "]";
    return line;
}

// Where the two readings first differ, as "token N: shortcut ... general ...", or empty when
// they give the same tokens and end at the same place.
inline std::string shortcutDifference(std::string_view text, HtmlTokenizerOptions options = {})
{
    HtmlTokenizer withShortcut(text, options);
    HtmlTokenizer general(text, options);
    HtmlToken a, b;
    for (std::size_t n = 0;; ++n) {
        const bool gotA = withShortcut.next(a);
        const bool gotB = general.nextGeneral(b);
        const std::string lineA = gotA ? describeToken(a) : "end";
        const std::string lineB = gotB ? describeToken(b) : "end";
        if (lineA != lineB || withShortcut.position() != general.position())
            return "token " + std::to_string(n) + ": shortcut " + lineA + " at " +
                   std::to_string(withShortcut.position()) + ", general " + lineB + " at " +
                   std::to_string(general.position());
        if (!gotA)
            return {};
    }
}

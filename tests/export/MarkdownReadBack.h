// The Markdown export read back with cmark, and what a tree should read back as.
#pragma once

#include "BookmarkTree.h"

#include <ostream>
#include <string>
#include <vector>

// What the document holds, in order: headings, links and thematic breaks.
struct MarkdownItem {
    enum class Type { Heading, Link, Rule } type;
    int level = 0;
    std::string text;
    std::string url;
    bool plainText = true; // the text is made of text nodes only: no emphasis, code, HTML, ...

    bool operator==(const MarkdownItem&) const = default;

    static MarkdownItem heading(int level, std::string text = {})
    {
        return {Type::Heading, level, std::move(text), {}, true};
    }
    static MarkdownItem link(std::string text, std::string url)
    {
        return {Type::Link, 0, std::move(text), std::move(url), true};
    }
    static MarkdownItem rule() { return {Type::Rule, 0, {}, {}, true}; }
};

std::ostream& operator<<(std::ostream& out, const MarkdownItem& item);

// cmark's iterator walks the document without recursion, so deep documents are read safely too.
std::vector<MarkdownItem> readMarkdown(const std::string& text);

// Each folder's heading (one level deeper than its folder's, down to six) followed by its own
// bookmarks and separators in file order: a heading cannot be closed, so its subfolders come
// after them.
std::vector<MarkdownItem> expectedMarkdown(const BookmarkTree& tree);

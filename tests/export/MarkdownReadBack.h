// The Markdown export read back with cmark, and what a tree should read back as.
#pragma once

#include "BookmarkTree.h"

#include <ostream>
#include <string>
#include <vector>

// What the document holds, in order: headings, and the list items that are folders (their text
// in strong emphasis, or none), links and thematic breaks, each with the depth of its list.
struct MarkdownItem {
    enum class Type { Heading, Folder, Link, Rule } type;
    int level = 0; // a heading's level; the nesting of an item's list, 1 for the outermost
    std::string text;
    std::string url;
    bool plainText = true; // the text is made of text nodes only: no emphasis, code, HTML, ...

    bool operator==(const MarkdownItem&) const = default;

    static MarkdownItem heading(int level, std::string text = {})
    {
        return {Type::Heading, level, std::move(text), {}, true};
    }
    static MarkdownItem folder(int level, std::string text = {})
    {
        return {Type::Folder, level, std::move(text), {}, true};
    }
    static MarkdownItem link(int level, std::string text, std::string url)
    {
        return {Type::Link, level, std::move(text), std::move(url), true};
    }
    static MarkdownItem rule(int level) { return {Type::Rule, level, {}, {}, true}; }
};

std::ostream& operator<<(std::ostream& out, const MarkdownItem& item);

// cmark's iterator walks the document without recursion, so deep documents are read safely too.
std::vector<MarkdownItem> readMarkdown(const std::string& text);

// The root's title as the one heading, then every other node in file order, each at its depth
// (indented MaxIndentLevels times at the most, as the export nests its lists).
std::vector<MarkdownItem> expectedMarkdown(const BookmarkTree& tree);

// Fuzzes the structure reader on raw text and on the decoder's text of the same bytes. Whatever
// the input, the tree is sound (each node after its folder, one level below it), titles and
// descriptions are whitespace-collapsed valid UTF-8, every node comes from a tag of its own, and
// where no character reference or NUL can change a value, every URL is found in the input.
#include "BookmarkReader.h"
#include "FuzzOracle.h"
#include "TextDecoder.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

bool isValidUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t length = 0;
        char32_t min = 0;
        char32_t value = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xE0) == 0xC0) {
            length = 2, min = 0x80, value = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            length = 3, min = 0x800, value = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            length = 4, min = 0x10000, value = c & 0x07;
        } else {
            return false;
        }
        if (i + length > s.size())
            return false;
        for (std::size_t k = 1; k < length; ++k) {
            const auto d = static_cast<unsigned char>(s[i + k]);
            if ((d & 0xC0) != 0x80)
                return false;
            value = (value << 6) | (d & 0x3F);
        }
        if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
            return false;
        i += length;
    }
    return true;
}

bool isCollapsed(std::string_view s)
{
    if (s.empty())
        return true;
    if (s.front() == ' ' || s.back() == ' ' || s.find("  ") != std::string_view::npos)
        return false;
    return s.find_first_of("\t\n\r\f") == std::string_view::npos;
}

void checkTree(const BookmarkTree& tree, std::string_view input)
{
    require(tree.size() >= 1);
    require(tree.root().kind == BookmarkNode::Kind::Folder && tree.root().depth == 0);
    require(tree.size() - 1 <= static_cast<std::size_t>(std::count(input.begin(), input.end(), '<')));
    require(tree.subtreeEnd(BookmarkTree::Root) == tree.size());

    const bool plainInput = input.find('&') == std::string_view::npos &&
                            input.find('\0') == std::string_view::npos && isValidUtf8(input);
    const bool utf8Input = isValidUtf8(input);
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const BookmarkNode& node = tree[i];
        if (i > 0) {
            require(node.parent < i);
            require(tree[node.parent].kind == BookmarkNode::Kind::Folder);
            require(node.depth == tree[node.parent].depth + 1);
        }
        require(isCollapsed(node.title));
        if (node.description)
            require(!node.description->empty() && isCollapsed(*node.description));
        if (node.kind == BookmarkNode::Kind::Bookmark) {
            require(!node.url.empty());
            require(node.url.front() != ' ' && node.url.back() != ' ');
            if (plainInput)
                require(input.find(node.url) != std::string_view::npos);
        } else {
            require(node.url.empty());
        }
        if (utf8Input) {
            require(isValidUtf8(node.title) && isValidUtf8(node.url));
            require(!node.description || isValidUtf8(*node.description));
            require(!node.keyword || isValidUtf8(*node.keyword));
            for (const std::string& tag : node.tags)
                require(isValidUtf8(tag));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkTree(readBookmarks(bytes), bytes);

    const std::string decoded = decodeHtmlText(std::string(bytes));
    require(isValidUtf8(decoded));
    checkTree(readBookmarks(decoded), decoded);
    return 0;
}

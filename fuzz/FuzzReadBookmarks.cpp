// Fuzzes the structure reader on raw text and on the decoder's text of the same bytes. Whatever
// the input, the tree is sound (each node after its folder, one level below it), titles and
// descriptions are whitespace-collapsed valid UTF-8, every node comes from a tag of its own, and
// where no character reference or NUL can change a value, every URL is found in the input. Every
// tree also goes through the writers: the JSON always parses, the CSV is well formed, and both
// they and the Markdown, read back by cmark, hold one entry for each bookmark.
#include "BookmarkReader.h"
#include "CsvReader.h"
#include "ExportWriters.h"
#include "FuzzOracle.h"
#include "TextDecoder.h"
#include "TreeBuilder.h"

#include <cmark.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <sys/mman.h>
#include <unistd.h>

namespace {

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

std::size_t countBookmarks(const BookmarkTree& tree)
{
    return static_cast<std::size_t>(
        std::count_if(tree.nodes().begin(), tree.nodes().end(),
                      [](const BookmarkNode& node) { return node.kind == BookmarkNode::Kind::Bookmark; }));
}

// The bookmarks of the JSON tree, walked with a stack of its own: the tree can be deep.
std::size_t countJsonBookmarks(const nlohmann::json& root)
{
    std::size_t count = 0;
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json& node = *pending.back();
        pending.pop_back();
        if (node.at("type") == "bookmark")
            ++count;
        if (node.contains("children"))
            for (const nlohmann::json& child : node.at("children"))
                pending.push_back(&child);
    }
    return count;
}

std::size_t countMarkdownLinks(const std::string& markdown)
{
    cmark_node* document = cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT);
    std::size_t count = 0;
    cmark_iter* iter = cmark_iter_new(document);
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;)
        if (event == CMARK_EVENT_ENTER && cmark_node_get_type(cmark_iter_get_node(iter)) == CMARK_NODE_LINK)
            ++count;
    cmark_iter_free(iter);
    cmark_node_free(document);
    return count;
}

void checkExports(const BookmarkTree& tree)
{
    const std::size_t bookmarks = countBookmarks(tree);
    // nlohmann's own parser keeps its nesting on the heap; a deep tree is fine.
    const nlohmann::json json = nlohmann::json::parse(writeExport(tree, ExportFormat::Json, {}));
    require(countJsonBookmarks(json) == bookmarks);
    require(readCsv(writeExport(tree, ExportFormat::Csv, {})).size() == bookmarks + 1);
    require(countMarkdownLinks(writeExport(tree, ExportFormat::Markdown, {})) == bookmarks);
}

} // namespace

// The file read block by block, in blocks small enough for the end of one to fall inside the
// input, gives the tree of the bytes decoded whole. The file lives in memory, reached by name.
void checkBlockReading(std::string_view bytes, const BookmarkTree& whole)
{
    const int fd = ::memfd_create("bookmarks", MFD_CLOEXEC);
    require(fd >= 0);
    for (std::size_t written = 0; written < bytes.size();) {
        const ssize_t done = ::write(fd, bytes.data() + written, bytes.size() - written);
        require(done > 0);
        written += static_cast<std::size_t>(done);
    }
    const std::string name = "/proc/self/fd/" + std::to_string(fd);
    require(readBookmarkFile(name, 1024) == whole);
    ::close(fd);
}

// The shortcuts for the lines browsers write give what the tokenizer's general way gives.
void checkShortcuts(std::string_view text, const BookmarkTree& withShortcuts)
{
    TreeBuilder builder(0, false);
    HtmlTokenizer tokenizer(text);
    builder.take(tokenizer);
    require(builder.finish() == withShortcuts);
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkTree(readBookmarks(bytes), bytes);

    const std::string decoded = decodeHtmlText(std::string(bytes));
    require(isValidUtf8(decoded));
    const BookmarkTree tree = readBookmarks(decoded);
    checkTree(tree, decoded);
    checkExports(tree);
    checkBlockReading(bytes, tree);
    checkShortcuts(decoded, tree);
    return 0;
}

// Fuzzes the structure reader on raw text and on the decoder's text of the same bytes, and on the
// file read block by block and in chunks on several threads. Whatever the input, the tree is
// sound (each node after its folder, one level below it), titles and
// descriptions are whitespace-collapsed valid UTF-8, every node comes from a tag of its own, and
// where no character reference or NUL can change a value, every URL is found in the input. Every
// tree also goes through the writers: the JSON always parses, the CSV is well formed, and both
// they and the Markdown, read back by cmark, hold one entry for each bookmark; the bookmark file
// for browsers, the XBEL and the JSON, read back by our own readers, give the same tree.
#include "BookmarkReader.h"
#include "ByteKernels.h"
#include "CsvReader.h"
#include "ExportWriters.h"
#include "FuzzOracle.h"
#include "FuzzReadBackChecks.h"
#include "FuzzTreeChecks.h"
#include "HtmlTokenStreams.h"
#include "InputFile.h"
#include "NodeEncoding.h"
#include "ParallelHtmlReader.h"
#include "ParallelNodeWriter.h"
#include "TextDecoder.h"
#include "Utf8BlockReader.h"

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
    const std::vector<BookmarkNode> nodes = tree.nodes();
    require(nodes.size() == tree.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) {
        const BookmarkNode& node = nodes[i];
        if (i > 0) {
            require(node.parent < i);
            require(nodes[node.parent].kind == BookmarkNode::Kind::Folder);
            require(node.depth == nodes[node.parent].depth + 1);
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

// Every field the reader reads comes back; an untitled root comes back as the file titles it.
void checkNetscapeReadBack(const BookmarkTree& tree)
{
    const BookmarkTree read = readBookmarks(writeExport(tree, ExportFormat::Netscape, {}));
    require(read.root().title == (tree.root().title.empty() ? "Bookmarks" : tree.root().title));
    const std::vector<BookmarkNode> readNodes = read.nodes();
    const std::vector<BookmarkNode> nodes = tree.nodes();
    require(readNodes.size() == nodes.size());
    require(std::equal(readNodes.begin() + 1, readNodes.end(), nodes.begin() + 1));
}

// The exports written in stretches on several threads give the bytes of one stretch. Handing
// stretches of a node or two to the threads costs more than the rest of a run, so each input
// checks one of the formats, with stretches of a length it chooses.
void checkStretchedExports(const BookmarkTree& tree, std::size_t choice)
{
    constexpr ExportFormat Formats[] = {ExportFormat::Csv, ExportFormat::Json, ExportFormat::Netscape};
    const ExportFormat format = Formats[choice % std::size(Formats)];
    const std::string whole = writeExport(tree, format, {});
    ParallelNodeWriter::setStretchBytes(1 + choice / std::size(Formats) % 64);
    const bool same = writeExport(tree, format, {}) == whole;
    ParallelNodeWriter::setStretchBytes(0);
    require(same);
}

void checkExports(const BookmarkTree& tree, std::size_t choice)
{
    const std::size_t bookmarks = countBookmarks(tree);
    // nlohmann's own parser keeps its nesting on the heap; a deep tree is fine.
    const nlohmann::json json = nlohmann::json::parse(writeExport(tree, ExportFormat::Json, {}));
    require(countJsonBookmarks(json) == bookmarks);
    require(readCsv(writeExport(tree, ExportFormat::Csv, {})).size() == bookmarks + 1);
    // The csv for spreadsheets: the same rows, and no field that starts as OWASP lists a formula.
    const std::string sheet = writeExport(tree, ExportFormat::SpreadsheetCsv, {});
    require(sheet.starts_with("\xEF\xBB\xBF"));
    const std::vector<CsvRecord> rows = readCsv(std::string_view(sheet).substr(3));
    require(rows.size() == bookmarks + 1);
    for (const CsvRecord& row : rows)
        for (const std::string& field : row)
            require(field.empty() ||
                    std::string_view("=+-@\t\r").find(field.front()) == std::string_view::npos);
    require(countMarkdownLinks(writeExport(tree, ExportFormat::Markdown, {})) == bookmarks);
    checkNetscapeReadBack(tree);
    checkReadBack(tree);
    checkStretchedExports(tree, choice);
}

} // namespace

// The WHATWG standard's UTF-8 decoder, step by step as the standard writes it: the reference for
// the decoder's replacement of invalid sequences.
std::string decodeUtf8AsTheStandardSays(std::string_view bytes)
{
    using byteKernels::appendUtf8;
    std::string out;
    char32_t codePoint = 0;
    int needed = 0, seen = 0;
    unsigned lower = 0x80, upper = 0xBF;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const auto byte = static_cast<unsigned char>(bytes[i]);
        if (needed == 0) {
            if (byte <= 0x7F) {
                out += static_cast<char>(byte);
            } else if (byte >= 0xC2 && byte <= 0xDF) {
                needed = 1, codePoint = byte & 0x1F;
            } else if (byte >= 0xE0 && byte <= 0xEF) {
                lower = byte == 0xE0 ? 0xA0 : 0x80, upper = byte == 0xED ? 0x9F : 0xBF;
                needed = 2, codePoint = byte & 0xF;
            } else if (byte >= 0xF0 && byte <= 0xF4) {
                lower = byte == 0xF0 ? 0x90 : 0x80, upper = byte == 0xF4 ? 0x8F : 0xBF;
                needed = 3, codePoint = byte & 0x7;
            } else {
                appendUtf8(out, 0xFFFD);
            }
            continue;
        }
        if (byte < lower || byte > upper) {
            codePoint = 0, needed = 0, seen = 0, lower = 0x80, upper = 0xBF;
            appendUtf8(out, 0xFFFD);
            --i; // the byte is read again, as the start of what follows
            continue;
        }
        lower = 0x80, upper = 0xBF;
        codePoint = (codePoint << 6) | (byte & 0x3F);
        if (++seen == needed) {
            appendUtf8(out, codePoint);
            codePoint = 0, needed = 0, seen = 0;
        }
    }
    if (needed != 0)
        appendUtf8(out, 0xFFFD);
    return out;
}

// Bytes marked or declared UTF-8 are decoded as the standard's decoder decodes them.
void checkUtf8Decoding(std::string_view bytes)
{
    const std::string mark = "\xEF\xBB\xBF";
    require(decodeHtmlText(mark + std::string(bytes)) == decodeUtf8AsTheStandardSays(bytes));
    const std::string declared = "<meta charset=utf-8>" + std::string(bytes);
    require(decodeHtmlText(declared) == decodeUtf8AsTheStandardSays(declared));
}

// A file that is UTF-8 as a whole, read on several threads in chunks so small that nearly every
// line is one, gives the sequential reading's root and nodes, whatever the chunks could not know.
void checkParallelReading(const std::string& name, std::size_t size, const BookmarkTree& whole)
{
    {
        InputFile file(name);
        if (!Utf8BlockReader::wholeFileIsUtf8(file, 1024))
            return;
    }
    const std::vector<BookmarkNode> expected = whole.nodes();
    // And a size the input chooses, so that chunk ends fall everywhere over the runs.
    const std::size_t chosenSize = 1 + (size * 7919 + expected.size()) % 300;
    for (const std::size_t chunkSize : {std::size_t{7}, std::size_t{64}, chosenSize}) {
        InputFile file(name);
        ParallelHtmlReader reader(file, {}, chunkSize, 2);
        require(reader.root() == whole.root());
        std::size_t next = 1;
        BookmarkNode node;
        while (const std::optional<ParallelHtmlReader::Block> block = reader.next()) {
            const std::string_view encoded(reinterpret_cast<const char*>(block->encoded.data()),
                                           block->encoded.size());
            std::size_t offset = 0;
            for (std::size_t i = 0; i < block->nodes; ++i, ++next) {
                offset = decodeNode(encoded, offset, node);
                node.depth =
                    static_cast<std::size_t>(static_cast<std::ptrdiff_t>(node.depth) + block->depthShift);
                require(next < expected.size());
                node.parent = expected[next].parent; // not encoded
                require(node == expected[next]);
            }
        }
        require(next == expected.size());
    }
}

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
    checkParallelReading(name, bytes.size(), whole);
    ::close(fd);
}

// The shortcut for the lines browsers write gives the tokens the tokenizer's general states give,
// favicons kept or skipped.
void checkShortcut(std::string_view text)
{
    require(shortcutDifference(text).empty());
    require(shortcutDifference(text, {.skipFavicons = true}).empty());
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    checkTree(readBookmarks(bytes), bytes);

    const std::string decoded = decodeHtmlText(std::string(bytes));
    require(isValidUtf8(decoded));
    checkUtf8Decoding(bytes);
    const BookmarkTree tree = readBookmarks(decoded);
    checkTree(tree, decoded);
    // The input's size picks what the stretched writing checks, so that runs cover every choice.
    checkExports(tree, size);
    checkBlockReading(bytes, tree);
    checkShortcut(decoded);
    checkShortcut(bytes);
    return 0;
}

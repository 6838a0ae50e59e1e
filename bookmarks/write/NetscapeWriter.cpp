#include "NetscapeWriter.h"

#include "ParallelNodeWriter.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <memory>
#include <string>
#include <string_view>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

using Kind = BookmarkNode::Kind;

// The lines Firefox and Chrome begin their files with. Chrome's importer finds the charset in the
// META line; Firefox adds the policy so that a file opened in a browser runs no script.
constexpr std::string_view Head =
    "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
    "<!-- This is an automatically generated file.\n"
    "     It will be read and overwritten.\n"
    "     DO NOT EDIT! -->\n"
    "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
    "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'self'; script-src 'none'; "
    "img-src data: *; object-src 'none'\"></meta>\n";
constexpr std::string_view UntitledRoot = "Bookmarks";

// Four spaces a level, as the browsers indent, up to this depth: deeper folders are written at
// the same indent, so that 100,000 nested folders make a file of 20 megabytes, not of 60 gigabytes.
// Importers read the structure from the tags, never from the indent.
constexpr std::size_t IndentStep = 4;
constexpr std::size_t MaxIndentLevel = 16;
const std::string Indent(IndentStep* MaxIndentLevel, ' ');

void appendIndent(std::string& out, std::size_t level)
{
    out.append(Indent, 0, IndentStep * std::min(level, MaxIndentLevel));
}

// What a character is written as, or empty for itself. The four named references are the ones
// every importer decodes, Chrome's included. A line break is written as a reference because
// Chrome's importer reads a bookmark from one line; Firefox's decodes it back. A NUL byte is made
// U+FFFD, as an HTML parser makes it in a value. "'" needs nothing: values are in double quotes.
constexpr std::array<std::string_view, 256> Escapes = [] {
    std::array<std::string_view, 256> table{};
    table['&'] = "&amp;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    table['"'] = "&quot;";
    table['\n'] = "&#10;";
    table['\r'] = "&#13;";
    table['\0'] = "\xEF\xBF\xBD";
    return table;
}();

// Where the first character that needs escaping is, or text.size(): sixteen bytes a step where every
// x86-64 can, as most titles and URLs need nothing and this scan is most of the writer's time.
std::size_t firstToEscape(std::string_view text, std::size_t from)
{
    std::size_t at = from;
#if defined(__SSE2__)
    for (; at + 16 <= text.size(); at += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + at));
        const auto is = [&](char c) { return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c)); };
        const __m128i markup = _mm_or_si128(_mm_or_si128(is('&'), is('<')), _mm_or_si128(is('>'), is('"')));
        const __m128i breaks = _mm_or_si128(_mm_or_si128(is('\n'), is('\r')), is('\0'));
        if (const int found = _mm_movemask_epi8(_mm_or_si128(markup, breaks)); found != 0)
            return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
    }
#endif
    for (; at < text.size(); ++at)
        if (!Escapes[static_cast<unsigned char>(text[at])].empty())
            return at;
    return at;
}

void appendEscaped(std::string& out, std::string_view text)
{
    std::size_t run = 0;
    for (std::size_t at = firstToEscape(text, 0); at < text.size(); at = firstToEscape(text, run)) {
        out.append(text.data() + run, at - run);
        out.append(Escapes[static_cast<unsigned char>(text[at])]);
        run = at + 1;
    }
    out.append(text.data() + run, text.size() - run);
}

void appendAttribute(std::string& out, std::string_view name, std::string_view value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendEscaped(out, value);
    out += '"';
}

void appendDate(std::string& out, std::string_view name, const std::optional<std::int64_t>& date)
{
    if (!date)
        return;
    std::array<char, 24> digits{};
    const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), *date).ptr;
    out += ' ';
    out += name;
    out += "=\"";
    out.append(digits.data(), end);
    out += '"';
}

void appendDates(std::string& out, const BookmarkNode& node, bool withDates)
{
    if (!withDates)
        return;
    appendDate(out, "ADD_DATE", node.added);
    appendDate(out, "LAST_MODIFIED", node.modified);
    appendDate(out, "LAST_VISIT", node.visited);
}

void appendTags(std::string& out, const std::vector<std::string>& tags)
{
    if (tags.empty())
        return;
    out += " TAGS=\"";
    for (std::size_t i = 0; i < tags.size(); ++i) {
        if (i > 0)
            out += ',';
        appendEscaped(out, tags[i]);
    }
    out += '"';
}

void appendOptional(std::string& out, std::string_view name, const std::optional<std::string>& value)
{
    if (value)
        appendAttribute(out, name, *value);
}

void appendBookmark(std::string& out, const BookmarkNode& node, bool withDates)
{
    out += "<DT><A";
    appendAttribute(out, "HREF", node.url);
    appendDates(out, node, withDates);
    appendOptional(out, "ICON_URI", node.iconUri);
    appendOptional(out, "ICON", node.icon);
    appendOptional(out, "SHORTCUTURL", node.keyword);
    appendTags(out, node.tags);
    out += '>';
    appendEscaped(out, node.title);
    out += "</A>\n";
}

void appendFolder(std::string& out, const BookmarkNode& node, bool withDates)
{
    out += "<DT><H3";
    appendDates(out, node, withDates);
    if (node.toolbar)
        out += " PERSONAL_TOOLBAR_FOLDER=\"true\"";
    if (node.unfiled)
        out += " UNFILED_BOOKMARKS_FOLDER=\"true\"";
    out += '>';
    appendEscaped(out, node.title);
    out += "</H3>\n";
}

// The DD line under a bookmark or a folder, as Firefox writes both.
void appendDescription(std::string& out, const BookmarkNode& node, std::size_t level)
{
    if (!node.description)
        return;
    appendIndent(out, level);
    out += "<DD>";
    appendEscaped(out, *node.description);
    out += '\n';
}

void appendHead(std::string& out, const BookmarkNode& root)
{
    const std::string_view title = root.title.empty() ? UntitledRoot : std::string_view(root.title);
    out += Head;
    out += "<TITLE>";
    appendEscaped(out, title);
    out += "</TITLE>\n<H1>";
    appendEscaped(out, title);
    out += "</H1>\n\n<DL><p>\n";
}

void appendListEnd(std::string& out, std::size_t level)
{
    appendIndent(out, level);
    out += "</DL><p>\n";
}

// One loop along the flat node list: the open folders' lists are closed by depth alone, so
// nothing recurses however deep the folders nest.
class NetscapeLines : public ParallelNodeWriter::Formatter
{
public:
    NetscapeLines(const ParallelNodeWriter::Start& start, bool withDates)
        : withDates_(withDates), openDepth_(start.innermostDepth())
    {
    }

    void write(const BookmarkNode& node, std::size_t index, std::string& text) override
    {
        if (index == BookmarkTree::Root) {
            appendHead(text, node);
            return;
        }
        for (; openDepth_ >= node.depth; --openDepth_)
            appendListEnd(text, openDepth_);
        appendIndent(text, node.depth);
        switch (node.kind) {
        case Kind::Separator:
            text += "<HR>\n";
            break;
        case Kind::Bookmark:
            appendBookmark(text, node, withDates_);
            appendDescription(text, node, node.depth);
            break;
        case Kind::Folder:
            appendFolder(text, node, withDates_);
            appendDescription(text, node, node.depth);
            appendIndent(text, node.depth);
            text += "<DL><p>\n";
            openDepth_ = node.depth;
            break;
        }
    }

private:
    const bool withDates_;
    std::size_t openDepth_; // depth of the innermost folder whose list is open
};

} // namespace

void writeNetscapeExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out)
{
    const bool withDates = !options.removeDates;
    const ParallelNodeWriter::Start end = ParallelNodeWriter::write(
        tree,
        [&](const ParallelNodeWriter::Start& start) {
            return std::make_unique<NetscapeLines>(start, withDates);
        },
        out);
    for (std::size_t openDepth = end.innermostDepth();; --openDepth) {
        appendListEnd(out.text(), openDepth);
        if (openDepth == 0)
            break;
    }
}

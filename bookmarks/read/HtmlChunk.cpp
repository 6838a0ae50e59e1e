#include "HtmlChunk.h"

#include "ConversionErrors.h"
#include "HtmlTokenizer.h"
#include "Utf8Decoding.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

namespace {

// How far past its nominal place a boundary is looked for: a line start within it, or else the
// place itself, which then joins only if the chunks on both sides happen to say it may.
constexpr std::size_t BoundarySearch = 64 * 1024;
// How much of the line before a boundary is looked at.
constexpr std::size_t LineBefore = 4096;

// Whether the line at text[start] begins, after blanks, with <DT>, and the line before it, whole
// in text, ends a bookmark with </A>: the line start a browser's export comes back to after each
// bookmark, nothing left being read (a <DD> line before would still be read on).
bool startsEntry(std::string_view text, std::size_t start)
{
    const std::size_t first = text.find_first_not_of(" \t", start);
    if (first == std::string_view::npos || text.substr(first, 4) != "<DT>" || start < 2)
        return false;
    std::string_view before = text.substr(0, start - 1);
    if (before.ends_with('\r'))
        before.remove_suffix(1);
    const std::size_t lineStart = before.rfind('\n');
    return lineStart != std::string_view::npos && before.ends_with("</A>");
}

// The boundary at or after nominal: the first line start there that starts an entry, or else the
// first line start, or else nominal itself; the end of the file when it comes first.
std::size_t boundaryAt(int fd, std::size_t nominal)
{
    // From a little before, for the line before, and a few bytes past the search, for the last
    // line's "<DT>".
    const std::size_t from = nominal - std::min(nominal, LineBefore);
    std::string window(nominal - from + BoundarySearch + 16, '\0');
    window.resize(readFileAt(fd, window.data(), window.size(), from));
    const std::size_t at = nominal - from;
    if (window.size() <= at)
        return from + window.size();
    std::optional<std::size_t> firstLine;
    for (std::size_t lf = window.find('\n', at - 1); lf != std::string::npos && lf < at + BoundarySearch;
         lf = window.find('\n', lf + 1)) {
        if (startsEntry(window, lf + 1))
            return from + lf + 1;
        if (!firstLine)
            firstLine = lf + 1;
    }
    return from + std::min(firstLine.value_or(at), window.size());
}

// The chunk's bytes, from begin to end; to the end of the file, however far it has grown, for
// the last.
void readText(int fd, std::size_t begin, std::optional<std::size_t> end, std::string& text)
{
    if (end) {
        text.resize(*end - begin);
        text.resize(readFileAt(fd, text.data(), text.size(), begin));
        return;
    }
    text.clear();
    for (std::size_t piece = 1 << 20;; piece *= 2) {
        const std::size_t had = text.size();
        text.resize(had + piece);
        const std::size_t got = readFileAt(fd, text.data() + had, piece, begin + had);
        text.resize(had + got);
        if (got < piece)
            return;
    }
}

void build(HtmlChunk& chunk, std::string_view text, bool first, HtmlTokenizerOptions options,
           std::vector<unsigned char> room)
{
    TreeBuilder builder;
    // Room for nodes encoded in about as many bytes as the text, as TreeBuilder's own reserves.
    room.reserve(text.size());
    builder.tree().handOverEncoded(std::move(room));
    if (!first)
        builder.assumeLineStartInside(ChunkLayout::AssumedFolders);
    HtmlTokenizer tokenizer(text, options);
    if (chunk.last) {
        builder.take(tokenizer);
        builder.complete();
    } else {
        builder.take(tokenizer, true);
        const std::string_view rest = text.substr(tokenizer.position());
        chunk.endsClean = !tokenizer.inRawText() && rest.find('<') == std::string_view::npos;
        builder.flushAtChunkEnd();
        chunk.endsClean = chunk.endsClean && !builder.chunkState()->collecting;
    }
    chunk.rootTitleSeen = builder.rootTitleSeen();
    chunk.root = builder.tree().root();
    if (builder.chunkState())
        chunk.state = *builder.chunkState();
    BookmarkTree& tree = builder.tree();
    chunk.nodes = tree.size() - 1 - (first ? 0 : ChunkLayout::AssumedFolders);
    chunk.encoded = tree.handOverEncoded({});
}

} // namespace

std::size_t readFileAt(int fd, char* at, std::size_t size, std::size_t offset)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::pread(fd, at + done, size - done, static_cast<off_t>(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            throw InOutError::fromErrno(errno);
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return done;
}

HtmlChunk readHtmlChunk(int fd, const ChunkLayout& layout, std::size_t index, std::size_t textStart,
                        HtmlTokenizerOptions options, std::string& text, std::vector<unsigned char> room)
{
    HtmlChunk chunk;
    try {
        const std::size_t begin =
            index == 0 ? textStart : std::max(textStart, boundaryAt(fd, layout.nominal(index)));
        std::optional<std::size_t> end;
        if (index + 1 < layout.count)
            end = std::max(begin, boundaryAt(fd, layout.nominal(index + 1)));
        readText(fd, begin, end, text);
        chunk.last = !end || text.size() < *end - begin;
        if (wholeUtf8Prefix(text) != text.size()) {
            chunk.unreadable = true;
            return chunk;
        }
        build(chunk, text, index == 0, options, std::move(room));
    } catch (...) {
        chunk.unreadable = true;
        chunk.failure = std::current_exception();
    }
    return chunk;
}

#include "BookmarkFileKind.h"

#include "ByteKernels.h"
#include "InputFile.h"

#include <algorithm>
#include <iterator>
#include <vector>

namespace {

constexpr std::size_t ReadBlock = 64 * 1024; // even, so that UTF-16 pairs never straddle blocks

constexpr std::string_view ListTag = "<dl";
constexpr std::string_view BookmarkDoctype = "<!doctype netscape-bookmark-file";

// The starts by which browsers sniff a file of unknown type as HTML (the WHATWG MIME Sniffing
// standard's HTML patterns), each to be followed by a space or '>'.
constexpr std::string_view HtmlStarts[] = {
    "<!doctype html", "<html",  "<head", "<script", "<iframe", "<h1", "<div", "<font", "<table", "<a",
    "<style",         "<title", "<b",    "<body",   "<br",     "<p",  "<!--"};

// How far into a file browsers look for binary bytes (the MIME Sniffing standard's resource header).
constexpr std::size_t SniffLength = 1445;

// The standard's binary data bytes, less Ctrl-Z, which old bookmark files end with: no text file
// holds them, so a program or an image is told apart even when its bytes happen to hold a mark.
bool holdsBinaryBytes(std::string_view start)
{
    return std::any_of(start.begin(), start.begin() + std::min(start.size(), SniffLength), [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte <= 0x08 || byte == 0x0B || (byte >= 0x0E && byte <= 0x19) ||
               (byte >= 0x1C && byte <= 0x1F);
    });
}

// Whether text holds the lower-case pattern at `at`, ASCII case folded.
bool holdsAt(std::string_view text, std::size_t at, std::string_view pattern)
{
    return text.size() - at >= pattern.size() &&
           byteKernels::equalsIgnoringAsciiCase(text.substr(at, pattern.size()), pattern);
}

bool isTagNameEnd(char c)
{
    return byteKernels::hasClass(c, byteKernels::TagNameEnd);
}

bool holdsBookmarkMark(std::string_view text)
{
    for (std::size_t at = text.find('<'); at != std::string_view::npos; at = text.find('<', at + 1)) {
        if (holdsAt(text, at, ListTag) && at + ListTag.size() < text.size() &&
            isTagNameEnd(text[at + ListTag.size()]))
            return true;
        if (holdsAt(text, at, BookmarkDoctype))
            return true;
    }
    return false;
}

bool sniffsAsHtml(std::string_view start)
{
    const std::size_t first = start.find_first_not_of(" \t\n\f\r");
    if (first == std::string_view::npos)
        return false;
    return std::any_of(std::begin(HtmlStarts), std::end(HtmlStarts), [&](std::string_view pattern) {
        const std::size_t end = first + pattern.size();
        return holdsAt(start, first, pattern) && end < start.size() &&
               (start[end] == ' ' || start[end] == '>');
    });
}

// Finds the marks in the file's text as its blocks come. A UTF-16 file (known by its byte-order
// mark; browsers export no other UTF-16) is looked at through its ASCII characters only, which is
// all the marks are made of. Hand-written rather than decoded, because a binary file must be
// told apart without decoding all of it.
class KindScanner
{
public:
    // Returns true once the text so far holds a bookmark mark.
    bool feed(std::string_view block)
    {
        if (first_) {
            first_ = false;
            takeByteOrderMark(block);
            text_ = narrowed(block);
            binary_ = holdsBinaryBytes(text_);
            htmlStart_ = !binary_ && sniffsAsHtml(text_);
        } else {
            // The end of the last block is kept, so that a mark cut by a block's end is whole.
            const std::size_t keep = std::min(text_.size(), BookmarkDoctype.size());
            text_.erase(0, text_.size() - keep);
            text_ += narrowed(block);
        }
        return !binary_ && holdsBookmarkMark(text_);
    }

    bool binary() const { return binary_; }
    BookmarkFileKind otherKind() const
    {
        return htmlStart_ ? BookmarkFileKind::OtherHtml : BookmarkFileKind::Other;
    }

private:
    enum class Width { Bytes, Utf16Le, Utf16Be };

    void takeByteOrderMark(std::string_view& block)
    {
        if (block.starts_with("\xEF\xBB\xBF"))
            block.remove_prefix(3);
        else if (block.starts_with("\xFF\xFE"))
            width_ = Width::Utf16Le;
        else if (block.starts_with("\xFE\xFF"))
            width_ = Width::Utf16Be;
        if (width_ != Width::Bytes)
            block.remove_prefix(2);
    }

    std::string narrowed(std::string_view block) const
    {
        if (width_ == Width::Bytes)
            return std::string(block);
        std::string text;
        text.reserve(block.size() / 2);
        const std::size_t low = width_ == Width::Utf16Le ? 0 : 1;
        for (std::size_t i = 0; i + 1 < block.size(); i += 2)
            text += block[i + 1 - low] == '\0' ? block[i + low] : '?';
        return text;
    }

    bool first_ = true;
    bool binary_ = false;
    bool htmlStart_ = false;
    Width width_ = Width::Bytes;
    std::string text_;
};

BookmarkFileKind kindOfOpenFile(InputFile& file)
{
    KindScanner scanner;
    std::vector<char> block(ReadBlock);
    for (;;) {
        const std::size_t got = file.readFull(block.data(), block.size());
        if (scanner.feed(std::string_view(block.data(), got)))
            return BookmarkFileKind::Bookmarks;
        if (got < block.size() || scanner.binary())
            break;
    }
    file.close();
    return scanner.otherKind();
}

} // namespace

BookmarkFileKind bookmarkFileKind(const std::string& fileName)
{
    InputFile file(fileName);
    return kindOfOpenFile(file);
}

BookmarkFileKind bookmarkFileKind(int fd)
{
    InputFile file(fd);
    return kindOfOpenFile(file);
}

BookmarkFileKind bookmarkFileKindOf(std::string_view bytes)
{
    KindScanner scanner;
    return scanner.feed(bytes) ? BookmarkFileKind::Bookmarks : scanner.otherKind();
}

#include "BookmarkReader.h"

#include "ConversionErrors.h"
#include "HtmlText.h"
#include "HtmlTokenizer.h"
#include "TextDecoder.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

bool isHtmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

std::string_view trimmed(std::string_view s)
{
    while (!s.empty() && isHtmlSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isHtmlSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

// The attributes the reader keeps. A browser keeps the first of an attribute written twice.
enum class Attribute { Href, AddDate, LastModified, LastVisit, Tags, ShortcutUrl, Toolbar, Unfiled, Count };

class KnownAttributes
{
public:
    explicit KnownAttributes(const HtmlToken& token)
    {
        for (const HtmlAttribute& a : token.attributes)
            if (const std::optional<Attribute> known = attributeNamed(a); known && !found_[index(*known)])
                found_[index(*known)] = &a;
    }

    const HtmlAttribute* operator[](Attribute a) const { return found_[index(a)]; }

    // The value decoded, with no whitespace at either end.
    std::string text(Attribute a) const
    {
        std::string value;
        if (const HtmlAttribute* found = found_[index(a)])
            appendAttributeValue(value, trimmed(found->value));
        // A reference may have made whitespace at an end (&#32;): rare, so trimmed once more.
        if (const std::string_view t = trimmed(value); t.size() != value.size())
            value = std::string(t);
        return value;
    }

private:
    static std::size_t index(Attribute a) { return static_cast<std::size_t>(a); }

    // By length first: every attribute of the file, favicons included, comes through here.
    static std::optional<Attribute> attributeNamed(const HtmlAttribute& a)
    {
        switch (a.name.size()) {
        case 4:
            if (a.is("href"))
                return Attribute::Href;
            return a.is("tags") ? std::optional(Attribute::Tags) : std::nullopt;
        case 8:
            return a.is("add_date") ? std::optional(Attribute::AddDate) : std::nullopt;
        case 10:
            return a.is("last_visit") ? std::optional(Attribute::LastVisit) : std::nullopt;
        case 11:
            return a.is("shortcuturl") ? std::optional(Attribute::ShortcutUrl) : std::nullopt;
        case 13:
            return a.is("last_modified") ? std::optional(Attribute::LastModified) : std::nullopt;
        case 23:
            return a.is("personal_toolbar_folder") ? std::optional(Attribute::Toolbar) : std::nullopt;
        case 24:
            return a.is("unfiled_bookmarks_folder") ? std::optional(Attribute::Unfiled) : std::nullopt;
        default:
            return std::nullopt;
        }
    }

    std::array<const HtmlAttribute*, static_cast<std::size_t>(Attribute::Count)> found_{};
};

// The number as written; none when the attribute is missing or is not a whole number that fits.
// A loop of our own: std::from_chars showed in the profile for the two dates of every line.
std::optional<std::int64_t> dateAttribute(const HtmlAttribute* a)
{
    if (!a)
        return std::nullopt;
    std::string_view digits = trimmed(a->value);
    const bool negative = digits.starts_with('-');
    if (negative)
        digits.remove_prefix(1);
    if (digits.empty())
        return std::nullopt;
    std::int64_t value = 0;
    // Eighteen digits always fit; only a longer number is checked for overflow at each step.
    if (digits.size() <= 18) {
        for (const char c : digits) {
            if (c < '0' || c > '9')
                return std::nullopt;
            value = value * 10 + (c - '0');
        }
        return negative ? -value : value;
    }
    for (const char c : digits) {
        if (c < '0' || c > '9' || __builtin_mul_overflow(value, 10, &value) ||
            __builtin_add_overflow(value, c - '0', &value))
            return std::nullopt;
    }
    return negative ? -value : value;
}

std::vector<std::string> splitTags(std::string_view tags)
{
    std::vector<std::string> split;
    while (!tags.empty()) {
        const std::size_t comma = tags.find(',');
        const std::string_view tag = trimmed(tags.substr(0, comma));
        if (!tag.empty())
            split.emplace_back(tag);
        tags.remove_prefix(comma == std::string_view::npos ? tags.size() : comma + 1);
    }
    return split;
}

bool isHeading(HtmlTag tag)
{
    return tag >= HtmlTag::H1 && tag <= HtmlTag::H6;
}

// Tags that end an unclosed title, heading or description: the next entry of the list, a list,
// a heading, a link or a separator.
bool endsText(HtmlTag tag)
{
    return tag == HtmlTag::A || tag == HtmlTag::Dd || tag == HtmlTag::Dl || tag == HtmlTag::Dt ||
           tag == HtmlTag::Hr || isHeading(tag);
}

// Builds the tree from the tokens the way a browser's import walks a bookmark file. A folder
// heading opens a folder; the <DL> lists that follow it are its content, counted, so that the
// </DL> that ends the last of them closes it. A heading with no list after it owns what
// follows up to the next </DL>, which closes that folder only, and a second heading before any
// list makes the first folder end where it stands. The open folders are a stack of their own:
// nothing here recurses, however deep the file nests.
class TreeBuilder
{
public:
    explicit TreeBuilder(std::size_t expectedNodes = 0) { tree_.nodes().reserve(expectedNodes); }

    // Takes every token of the tokenizer's text; with whole, only those no text after it could
    // change (a file read piece by piece).
    void take(HtmlTokenizer& tokenizer, bool whole = false);
    BookmarkTree finish();

private:
    enum class Collecting { Nothing, RootTitle, FolderTitle, BookmarkTitle, Description };

    struct OpenFolder {
        std::size_t node;
        std::size_t lists; // <DL> opened inside it and not yet closed
    };

    void startTag(const HtmlToken& token);
    void endTag(const HtmlToken& token);
    void startFolder(const HtmlToken& token);
    void startBookmark(const HtmlToken& token);
    void startCollecting(Collecting what);
    void finishCollecting();
    void openList();
    void closeList();

    std::size_t currentFolder() const { return open_.back().node; }

    BookmarkTree tree_;
    HtmlToken token_; // kept, so that its list of attributes is allocated once
    std::vector<OpenFolder> open_{{BookmarkTree::Root, 0}};
    Collecting collecting_ = Collecting::Nothing;
    CollapsedText text_;
    BookmarkNode heading_;                   // the folder whose heading is being read
    std::size_t bookmark_ = 0;               // the bookmark whose title is being read
    std::optional<std::size_t> describable_; // the bookmark a <DD> now describes
    bool rootTitleSeen_ = false;
};

void TreeBuilder::take(HtmlTokenizer& tokenizer, bool whole)
{
    while (whole ? tokenizer.nextWhole(token_) : tokenizer.next(token_)) {
        const HtmlToken& token = token_;
        switch (token.kind) {
        case HtmlToken::Kind::Text:
            if (collecting_ != Collecting::Nothing)
                text_.append(token.text);
            break;
        case HtmlToken::Kind::StartTag:
            startTag(token);
            break;
        case HtmlToken::Kind::EndTag:
            endTag(token);
            break;
        }
    }
}

BookmarkTree TreeBuilder::finish()
{
    finishCollecting();
    return std::move(tree_);
}

void TreeBuilder::startTag(const HtmlToken& token)
{
    if (endsText(token.tag))
        finishCollecting();
    switch (token.tag) {
    case HtmlTag::H1:
        if (!rootTitleSeen_ && open_.size() == 1)
            startCollecting(Collecting::RootTitle);
        describable_.reset();
        break;
    case HtmlTag::H2:
    case HtmlTag::H3:
    case HtmlTag::H4:
    case HtmlTag::H5:
    case HtmlTag::H6:
        startFolder(token);
        break;
    case HtmlTag::A:
        startBookmark(token);
        break;
    case HtmlTag::Dl:
        openList();
        break;
    case HtmlTag::Dd:
        if (describable_)
            startCollecting(Collecting::Description);
        break;
    case HtmlTag::Hr:
        tree_.add(currentFolder(), BookmarkNode::Kind::Separator);
        describable_.reset();
        break;
    default:
        break;
    }
}

void TreeBuilder::endTag(const HtmlToken& token)
{
    switch (token.tag) {
    case HtmlTag::A:
        if (collecting_ == Collecting::BookmarkTitle)
            finishCollecting();
        break;
    case HtmlTag::H1:
    case HtmlTag::H2:
    case HtmlTag::H3:
    case HtmlTag::H4:
    case HtmlTag::H5:
    case HtmlTag::H6:
        if (collecting_ == Collecting::RootTitle || collecting_ == Collecting::FolderTitle)
            finishCollecting();
        break;
    case HtmlTag::Dd:
        if (collecting_ == Collecting::Description)
            finishCollecting();
        break;
    case HtmlTag::Dl:
        finishCollecting();
        closeList();
        break;
    default:
        break;
    }
}

void TreeBuilder::startFolder(const HtmlToken& token)
{
    // A heading right after a heading with no list: the first folder ends where it stands.
    if (open_.size() > 1 && open_.back().lists == 0)
        open_.pop_back();
    heading_ = BookmarkNode{.kind = BookmarkNode::Kind::Folder};
    const KnownAttributes attributes(token);
    heading_.added = dateAttribute(attributes[Attribute::AddDate]);
    heading_.modified = dateAttribute(attributes[Attribute::LastModified]);
    heading_.toolbar = attributes[Attribute::Toolbar] != nullptr;
    heading_.unfiled = attributes[Attribute::Unfiled] != nullptr;
    describable_.reset();
    startCollecting(Collecting::FolderTitle);
}

void TreeBuilder::startBookmark(const HtmlToken& token)
{
    describable_.reset();
    const KnownAttributes attributes(token);
    if (!attributes[Attribute::Href])
        return; // a named anchor, no bookmark
    std::string url = attributes.text(Attribute::Href);
    if (url.empty())
        return; // a browser skips a link to nowhere
    bookmark_ = tree_.add(currentFolder(), BookmarkNode::Kind::Bookmark);
    BookmarkNode& bookmark = tree_.nodes()[bookmark_];
    bookmark.url = std::move(url);
    bookmark.added = dateAttribute(attributes[Attribute::AddDate]);
    bookmark.modified = dateAttribute(attributes[Attribute::LastModified]);
    bookmark.visited = dateAttribute(attributes[Attribute::LastVisit]);
    if (attributes[Attribute::Tags])
        bookmark.tags = splitTags(attributes.text(Attribute::Tags));
    if (attributes[Attribute::ShortcutUrl])
        if (std::string keyword = attributes.text(Attribute::ShortcutUrl); !keyword.empty())
            bookmark.keyword = std::move(keyword);
    describable_ = bookmark_;
    startCollecting(Collecting::BookmarkTitle);
}

void TreeBuilder::startCollecting(Collecting what)
{
    finishCollecting();
    collecting_ = what;
}

void TreeBuilder::finishCollecting()
{
    const Collecting what = std::exchange(collecting_, Collecting::Nothing);
    switch (what) {
    case Collecting::Nothing:
        return;
    case Collecting::RootTitle:
        tree_.nodes()[BookmarkTree::Root].title = text_.take();
        rootTitleSeen_ = true;
        return;
    case Collecting::FolderTitle: {
        heading_.title = text_.take();
        const std::size_t folder = tree_.add(currentFolder(), std::move(heading_));
        open_.push_back({folder, 0});
        return;
    }
    case Collecting::BookmarkTitle:
        tree_.nodes()[bookmark_].title = text_.take();
        return;
    case Collecting::Description:
        if (std::string description = text_.take(); describable_ && !description.empty())
            tree_.nodes()[*describable_].description = std::move(description);
        describable_.reset();
        return;
    }
}

void TreeBuilder::openList()
{
    describable_.reset();
    ++open_.back().lists;
}

// The innermost open folder ends with the last of its lists; a </DL> with no folder open is
// ignored.
void TreeBuilder::closeList()
{
    describable_.reset();
    OpenFolder& folder = open_.back();
    if (folder.lists > 0)
        --folder.lists;
    if (open_.size() > 1 && folder.lists == 0)
        open_.pop_back();
}

// An open file, closed once whatever happens; close() reports a close that fails.
class InputFile
{
public:
    explicit InputFile(const std::string& fileName)
    {
        // The system would silently open the name up to an embedded NUL: a different file.
        if (fileName.find('\0') != std::string::npos)
            throw InOutError(3);
        do {
            fd_ = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
        } while (fd_ < 0 && errno == EINTR);
        if (fd_ < 0)
            throw InOutError(InOutError::codeFromErrno(errno));
        struct stat info {
        };
        if (::fstat(fd_, &info) == 0 && S_ISREG(info.st_mode)) {
            regular_ = true;
            size_ = info.st_size > 0 ? static_cast<std::size_t>(info.st_size) : 0;
        }
    }
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;
    ~InputFile()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }

    bool regular() const { return regular_; }
    std::size_t size() const { return size_; } // as the system gave it when opened; 0 when unknown

    // Up to size bytes into at; 0 at the end of the file.
    std::size_t read(char* at, std::size_t size)
    {
        ssize_t got;
        do {
            got = ::read(fd_, at, size);
        } while (got < 0 && errno == EINTR);
        if (got < 0)
            throw InOutError(InOutError::codeFromErrno(errno));
        return static_cast<std::size_t>(got);
    }

    void rewind()
    {
        if (::lseek(fd_, 0, SEEK_SET) != 0)
            throw InOutError(InOutError::codeFromErrno(errno));
    }

    void close()
    {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0 && errno != EINTR)
            throw InOutError(InOutError::codeFromErrno(errno));
    }

private:
    int fd_ = -1;
    bool regular_ = false;
    std::size_t size_ = 0;
};

std::string readWholeFile(InputFile& file)
{
    // Room for the whole file and one byte more, so that the read that finds the end needs no
    // second buffer; a pipe or a growing file doubles it.
    std::string bytes(file.size() > 0 ? file.size() + 1 : 64 * 1024, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        const std::size_t got = file.read(bytes.data() + size, bytes.size() - size);
        if (got == 0)
            break;
        size += got;
    }
    bytes.resize(size);
    return bytes;
}

// The buffer of a file read block by block, mapped from the system rather than taken from the
// heap: a request this large makes malloc merge every small chunk the last tree freed, which
// then made each string of the next tree slower to allocate.
class BlockBuffer
{
public:
    explicit BlockBuffer(std::size_t size) : size_(size)
    {
        void* mapped = ::mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(mapped);
    }
    BlockBuffer(const BlockBuffer&) = delete;
    BlockBuffer& operator=(const BlockBuffer&) = delete;
    ~BlockBuffer() { ::munmap(data_, size_); }

    char* data() const { return data_; }
    std::size_t size() const { return size_; }

    void doubleSize()
    {
        void* mapped = ::mremap(data_, size_, size_ * 2, MREMAP_MAYMOVE);
        if (mapped == MAP_FAILED)
            throw std::bad_alloc();
        data_ = static_cast<char*>(mapped);
        size_ *= 2;
    }

private:
    char* data_ = nullptr;
    std::size_t size_;
};

// Bytes of a typical export for each node: the nodes are reserved from the file's size, so that
// the list seldom moves as it grows.
constexpr std::size_t BytesPerNodeEstimate = 512;

// The bytes the first block must hold, unless the file is shorter, before the charset is known.
constexpr std::size_t CharsetWindow = 1024;

// Reads a regular file block by block while building its tree, so that each block is checked
// as UTF-8 and tokenized while it is still in the processor's cache, and the file is never held
// whole: reading the file into one buffer took most of the time otherwise. nullopt when the file
// turns out not to be text that is its own bytes (another charset, or bytes that are not UTF-8):
// it is then decoded whole.
std::optional<BookmarkTree> readUtf8Blocks(InputFile& file, std::size_t blockSize)
{
    // Never smaller than the window the charset is looked for in: the first block holds it.
    BlockBuffer buffer(std::max(blockSize, CharsetWindow));
    std::size_t filled = 0;
    bool atEnd = false;
    const auto fill = [&] {
        const std::size_t got = file.read(buffer.data() + filled, buffer.size() - filled);
        filled += got;
        atEnd = got == 0;
    };
    do
        fill();
    while (!atEnd && filled < CharsetWindow);
    const std::optional<std::size_t> textStart = utf8TextStart(std::string_view(buffer.data(), filled));
    if (!textStart)
        return std::nullopt;

    std::size_t begin = *textStart; // the first byte not yet tokenized
    std::size_t checked = begin;    // the bytes before it are whole UTF-8
    TreeBuilder builder(file.size() / BytesPerNodeEstimate);
    HtmlTokenizer tokenizer({});
    for (;;) {
        const std::size_t valid =
            wholeUtf8Prefix(std::string_view(buffer.data() + checked, filled - checked));
        if (valid == std::string_view::npos || (atEnd && checked + valid != filled))
            return std::nullopt;
        checked += valid;
        tokenizer.continueWith(std::string_view(buffer.data() + begin, checked - begin));
        builder.take(tokenizer, !atEnd);
        if (atEnd)
            return builder.finish();
        // What is left goes to the front; a token longer than half the buffer doubles it.
        begin += tokenizer.position();
        const std::size_t left = filled - begin;
        std::memmove(buffer.data(), buffer.data() + begin, left);
        filled = left;
        checked -= begin;
        begin = 0;
        if (left > buffer.size() / 2)
            buffer.doubleSize();
        fill();
    }
}

} // namespace

BookmarkTree readBookmarks(std::string_view text)
{
    TreeBuilder builder;
    HtmlTokenizer tokenizer(text);
    builder.take(tokenizer);
    return builder.finish();
}

BookmarkTree readBookmarkFile(const std::string& fileName)
{
    return readBookmarkFile(fileName, BookmarkFileBlock);
}

BookmarkTree readBookmarkFile(const std::string& fileName, std::size_t blockSize)
{
    InputFile file(fileName);
    std::optional<BookmarkTree> tree;
    if (file.regular()) {
        tree = readUtf8Blocks(file, blockSize);
        if (!tree)
            file.rewind();
    }
    if (!tree)
        tree = readBookmarks(decodeHtmlText(readWholeFile(file)));
    file.close();
    return std::move(*tree);
}

#include "BookmarkReader.h"

#include "ConversionErrors.h"
#include "HtmlText.h"
#include "HtmlTokenizer.h"
#include "TextDecoder.h"

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <optional>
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
    BookmarkTree build(std::string_view text);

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
    std::vector<OpenFolder> open_{{BookmarkTree::Root, 0}};
    Collecting collecting_ = Collecting::Nothing;
    CollapsedText text_;
    BookmarkNode heading_;                   // the folder whose heading is being read
    std::size_t bookmark_ = 0;               // the bookmark whose title is being read
    std::optional<std::size_t> describable_; // the bookmark a <DD> now describes
    bool rootTitleSeen_ = false;
};

BookmarkTree TreeBuilder::build(std::string_view text)
{
    HtmlTokenizer tokenizer(text);
    HtmlToken token;
    while (tokenizer.next(token)) {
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
        tree_.add(currentFolder(), BookmarkNode{.kind = BookmarkNode::Kind::Separator});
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
    bookmark_ = tree_.add(currentFolder(), BookmarkNode{.kind = BookmarkNode::Kind::Bookmark});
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

std::string readWholeFile(const std::string& fileName)
{
    // The system would silently open the name up to an embedded NUL: a different file.
    if (fileName.find('\0') != std::string::npos)
        throw InOutError(3);
    int fd;
    do {
        fd = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0)
        throw InOutError(InOutError::codeFromErrno(errno));

    // Room for the whole file and one byte more, so that the read that finds the end needs no
    // second buffer; a pipe or a growing file doubles it.
    struct stat info {
    };
    const bool sized = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0;
    std::string bytes(sized ? static_cast<std::size_t>(info.st_size) + 1 : 64 * 1024, '\0');
    std::size_t size = 0;
    for (;;) {
        if (size == bytes.size())
            bytes.resize(bytes.size() * 2);
        ssize_t got;
        do {
            got = ::read(fd, bytes.data() + size, bytes.size() - size);
        } while (got < 0 && errno == EINTR);
        if (got < 0) {
            const int error = errno;
            ::close(fd);
            throw InOutError(InOutError::codeFromErrno(error));
        }
        if (got == 0)
            break;
        size += static_cast<std::size_t>(got);
    }
    bytes.resize(size);
    if (::close(fd) != 0 && errno != EINTR)
        throw InOutError(InOutError::codeFromErrno(errno));
    return bytes;
}

} // namespace

BookmarkTree readBookmarks(std::string_view text)
{
    return TreeBuilder().build(text);
}

BookmarkTree readBookmarkFile(const std::string& fileName)
{
    return readBookmarks(decodeHtmlText(readWholeFile(fileName)));
}

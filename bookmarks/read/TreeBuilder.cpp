#include "TreeBuilder.h"

#include "ByteKernels.h"

#include <algorithm>
#include <array>
#include <utility>

namespace {

using byteKernels::eightDigits;

std::string_view trimmed(std::string_view s)
{
    return byteKernels::trimHtmlSpace(s);
}

// The attributes the reader keeps. A browser keeps the first of an attribute written twice.
enum class Attribute {
    Href,
    AddDate,
    LastModified,
    LastVisit,
    Tags,
    ShortcutUrl,
    Toolbar,
    Unfiled,
    Icon,
    IconUri,
    Count
};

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

    // The value decoded, with no whitespace at either end: the text as written when there is
    // nothing to decode, or else written into value, a buffer kept from one value to the next.
    // Valid until the next token.
    std::string_view text(Attribute a, std::string& value) const
    {
        value.clear();
        const HtmlAttribute* found = found_[index(a)];
        if (!found)
            return {};
        // Most URLs have nothing to decode, and are their own text.
        const std::string_view raw = trimmed(found->value);
        if (raw.find('&') == std::string_view::npos && raw.find('\0') == std::string_view::npos)
            return raw;
        appendAttributeValue(value, raw);
        // A reference may have made whitespace at an end (&#32;): rare, so trimmed once more.
        return trimmed(value);
    }

private:
    static std::size_t index(Attribute a) { return static_cast<std::size_t>(a); }

    // By length first, then as browsers write the name: every attribute of the file comes through
    // here.
    static std::optional<Attribute> attributeNamed(const HtmlAttribute& a)
    {
        switch (a.name.size()) {
        case 4:
            if (a.name == "HREF" || a.is("href"))
                return Attribute::Href;
            if (a.name == "ICON" || a.is("icon"))
                return Attribute::Icon;
            return a.is("tags") ? std::optional(Attribute::Tags) : std::nullopt;
        case 8:
            if (a.name == "ADD_DATE" || a.is("add_date"))
                return Attribute::AddDate;
            return a.is("icon_uri") ? std::optional(Attribute::IconUri) : std::nullopt;
        case 10:
            return a.is("last_visit") ? std::optional(Attribute::LastVisit) : std::nullopt;
        case 11:
            return a.is("shortcuturl") ? std::optional(Attribute::ShortcutUrl) : std::nullopt;
        case 13:
            return a.name == "LAST_MODIFIED" || a.is("last_modified") ? std::optional(Attribute::LastModified)
                                                                      : std::nullopt;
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
// A loop of our own: every line has two dates, and std::from_chars's general cases (bases, signs,
// errors kept apart) cost more than ten digits need.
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
        if (digits.size() >= 8) {
            const std::optional<std::uint32_t> first = eightDigits(digits.data());
            if (!first)
                return std::nullopt;
            value = *first;
            digits.remove_prefix(8);
        }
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

// The attribute's text, when it is there and not empty; none otherwise. Assigned in place, so
// that the string keeps what it has grown to. value: as for KnownAttributes::text.
void assignText(std::optional<std::string>& field, const KnownAttributes& attributes, Attribute attribute,
                std::string& value)
{
    const std::string_view text =
        attributes[attribute] ? attributes.text(attribute, value) : std::string_view();
    if (text.empty())
        field.reset();
    else if (field)
        field->assign(text);
    else
        field.emplace(text);
}

} // namespace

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

void TreeBuilder::complete()
{
    finishCollecting();
    addBookmark();
}

BookmarkTree TreeBuilder::finish()
{
    complete();
    return std::move(tree_);
}

void TreeBuilder::addNode(std::size_t parent, const BookmarkNode& node)
{
    addBookmark();
    tree_.add(parent, node);
}

void TreeBuilder::addBookmark()
{
    if (const std::optional<std::size_t> parent = std::exchange(bookmarkParent_, std::nullopt))
        tree_.add(*parent, bookmark_);
    setDescribable(false);
}

void TreeBuilder::startTag(const HtmlToken& token)
{
    if (endsText(token.tag))
        finishCollecting();
    switch (token.tag) {
    case HtmlTag::H1:
        if (!rootTitleSeen_ && open_.size() == 1)
            startCollecting(Collecting::RootTitle);
        setDescribable(false);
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
        if (chunk_ && describableUnknown_)
            chunk_->describedUnknown = true;
        if (describable_)
            startCollecting(Collecting::Description);
        break;
    case HtmlTag::Hr:
        addNode(placeNode(), BookmarkNode{.kind = BookmarkNode::Kind::Separator});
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
    noteDecisionOnTop();
    if (open_.size() > 1 && open_.back().lists == 0)
        popFolder();
    heading_ = BookmarkNode{.kind = BookmarkNode::Kind::Folder};
    const KnownAttributes attributes(token);
    heading_.added = dateAttribute(attributes[Attribute::AddDate]);
    heading_.modified = dateAttribute(attributes[Attribute::LastModified]);
    heading_.toolbar = attributes[Attribute::Toolbar] != nullptr;
    heading_.unfiled = attributes[Attribute::Unfiled] != nullptr;
    setDescribable(false);
    startCollecting(Collecting::FolderTitle);
}

void TreeBuilder::startBookmark(const HtmlToken& token)
{
    setDescribable(false);
    const KnownAttributes attributes(token);
    if (!attributes[Attribute::Href])
        return; // a named anchor, no bookmark
    const std::string_view url = attributes.text(Attribute::Href, value_);
    if (url.empty())
        return; // a browser skips a link to nowhere
    addBookmark();
    bookmarkParent_ = placeNode();
    // Assigned field by field, so that the strings keep what they have grown to.
    BookmarkNode& bookmark = bookmark_;
    bookmark.title.clear();
    bookmark.url = url;
    bookmark.added = dateAttribute(attributes[Attribute::AddDate]);
    bookmark.modified = dateAttribute(attributes[Attribute::LastModified]);
    bookmark.visited = dateAttribute(attributes[Attribute::LastVisit]);
    bookmark.tags.clear();
    if (attributes[Attribute::Tags])
        bookmark.tags = splitTags(attributes.text(Attribute::Tags, value_));
    assignText(bookmark.keyword, attributes, Attribute::ShortcutUrl, value_);
    bookmark.description.reset();
    assignText(bookmark.icon, attributes, Attribute::Icon, value_);
    assignText(bookmark.iconUri, attributes, Attribute::IconUri, value_);
    setDescribable(true);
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
        tree_.root().title = text_.take();
        rootTitleSeen_ = true;
        return;
    case Collecting::FolderTitle: {
        heading_.title = text_.take();
        addBookmark();
        const std::size_t folder = tree_.add(placeNode(), heading_);
        open_.push_back({folder, 0});
        return;
    }
    case Collecting::BookmarkTitle:
        bookmark_.title = text_.text();
        text_.clear();
        return;
    case Collecting::Description:
        if (std::string description = text_.take(); describable_ && !description.empty())
            bookmark_.description = std::move(description);
        setDescribable(false);
        return;
    }
}

void TreeBuilder::openList()
{
    setDescribable(false);
    ++open_.back().lists;
}

// The innermost open folder ends with the last of its lists; a </DL> with no folder open is
// ignored.
void TreeBuilder::closeList()
{
    setDescribable(false);
    noteDecisionOnTop();
    OpenFolder& folder = open_.back();
    if (folder.lists > 0)
        --folder.lists;
    if (open_.size() > 1 && folder.lists == 0)
        popFolder();
}

void TreeBuilder::assumeLineStartInside(std::size_t folders)
{
    for (std::size_t i = 0; i < folders; ++i)
        open_.push_back({tree_.add(currentFolder(), BookmarkNode::Kind::Folder), 1});
    // The folders stand for the file's, which are not read here: let go, their room kept.
    tree_.handOverEncoded(tree_.handOverEncoded({}));
    rootTitleSeen_ = true;
    describableUnknown_ = true;
    assumedFolders_ = folders;
    chunk_ = ChunkState();
    chunk_->lowestOpen = open_.size();
    chunk_->lowestPlaced = open_.size();
}

void TreeBuilder::flushAtChunkEnd()
{
    if (!chunk_)
        chunk_ = ChunkState();
    chunk_->collecting = collecting_ != Collecting::Nothing;
    chunk_->describable = describable_;
    chunk_->describableSet = !describableUnknown_;
    chunk_->lists.clear();
    for (const OpenFolder& folder : open_)
        chunk_->lists.push_back(folder.lists);
    // The true reading adds this bookmark before the next chunk's first node, unless the next
    // chunk describes it first, which its describedUnknown tells.
    addBookmark();
}

std::size_t TreeBuilder::placeNode()
{
    if (chunk_)
        chunk_->lowestPlaced = chunk_->lowestOpen;
    return currentFolder();
}

void TreeBuilder::popFolder()
{
    open_.pop_back();
    if (chunk_)
        chunk_->lowestOpen = std::min(chunk_->lowestOpen, open_.size());
}

void TreeBuilder::noteDecisionOnTop()
{
    // The root and the assumed folders are the first nodes, numbered from 0.
    if (chunk_ && open_.back().node <= assumedFolders_)
        chunk_->lowestDecided = std::min(chunk_->lowestDecided, open_.size() - 1);
}

void TreeBuilder::setDescribable(bool describable)
{
    describable_ = describable;
    describableUnknown_ = false;
}

#include "OrgWriter.h"

#include "BookmarkTreeCursor.h"
#include "OneLineText.h"

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// The link part as Org's own link escaping writes it: a backslash before each bracket, and the
// backslashes before a bracket or at the end doubled. Other backslashes stay as they are, since
// Org takes those back as written.
void appendLinkTarget(std::string& out, std::string_view url)
{
    std::size_t backslashes = 0;
    for (const char c : url) {
        if (c == '\\') {
            ++backslashes;
            continue;
        }
        const bool bracket = c == '[' || c == ']';
        out.append(bracket ? 2 * backslashes + 1 : backslashes, '\\');
        backslashes = 0;
        out += c;
    }
    out.append(2 * backslashes, '\\');
}

// A description ends at the first "]]" and Org has no escape for brackets in it: they become
// parentheses, which read the same to the eye.
void appendDescription(std::string& out, std::string_view text)
{
    for (const char c : text)
        out += c == '[' ? '(' : c == ']' ? ')' : c;
}

// What Org takes in a tag: letters, digits, _, @, # and %; any other ASCII becomes _.
void appendTag(std::string& out, std::string_view tag)
{
    for (const char c : tag) {
        const auto byte = static_cast<unsigned char>(c);
        const bool kept = byte >= 0x80 || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                          (c >= '0' && c <= '9') || c == '_' || c == '@' || c == '#' || c == '%';
        out += kept ? c : '_';
    }
}

// An Org heading runs on to the next heading of its level or above, and nothing closes it: an
// entry written after a subfolder's heading would read as the subfolder's. So an entry that
// follows a subfolder of its own folder gets its folder's heading once more, the root's as a
// first-level heading of the root's title.
class OrgDocument
{
public:
    explicit OrgDocument(std::string& text) : text_(text) {}

    void start(const BookmarkNode& root)
    {
        if (!root.title.empty()) {
            text_ += "#+TITLE: ";
            text_ += oneLineText(root.title);
            text_ += '\n';
        }
        titles_.push_back(root.title);
    }

    void folder(std::size_t index, const BookmarkNode& node)
    {
        titles_.resize(node.depth);
        titles_.push_back(node.title);
        heading(node.depth, node.title);
        headingOf_ = index;
    }

    void bookmark(const BookmarkNode& node)
    {
        inFolderOf(node);
        text_ += "- ";
        if (node.url.empty()) {
            // No address to link to: the title alone.
            text_ += oneLineText(node.title);
        } else {
            const std::string url = oneLineText(browserUrl(node.url));
            text_ += "[[";
            appendLinkTarget(text_, url);
            text_ += "][";
            // A link with no text could not be seen: an untitled bookmark shows its URL.
            appendDescription(text_, node.title.empty() ? url : oneLineText(node.title));
            text_ += "]]";
        }
        tags(node.tags);
        text_ += '\n';
    }

    // Five dashes: Org's horizontal rule.
    void separator(const BookmarkNode& node)
    {
        inFolderOf(node);
        text_ += "-----\n";
    }

private:
    void heading(std::size_t depth, std::string_view title)
    {
        // Capped as the text export's indentation is: a hundred thousand nested folders would
        // otherwise make the file grow with the square of the depth.
        text_.append(std::min(std::max<std::size_t>(depth, 1), MaxIndentLevels), '*');
        text_ += ' ';
        text_ += oneLineText(title);
        text_ += '\n';
    }

    void inFolderOf(const BookmarkNode& node)
    {
        if (node.parent == headingOf_)
            return;
        heading(node.depth - 1, titles_[node.depth - 1]);
        headingOf_ = node.parent;
    }

    // Org's tag syntax at the end of the item, ":one:two:", for the eye and for a search.
    void tags(const std::vector<std::string>& tags)
    {
        if (tags.empty())
            return;
        text_ += " :";
        for (const std::string& tag : tags) {
            appendTag(text_, tag);
            text_ += ':';
        }
    }

    std::string& text_;
    std::vector<std::string> titles_;            // of the open folders, the root first
    std::size_t headingOf_ = BookmarkTree::Root; // the folder whose entries are being written
};

} // namespace

void writeOrgExport(const BookmarkTree& tree, ExportOutput& out)
{
    OrgDocument document(out.text());
    BookmarkTreeCursor cursor(tree);
    cursor.next();
    document.start(cursor.node());
    while (cursor.next()) {
        const BookmarkNode& node = cursor.node();
        switch (node.kind) {
        case Kind::Folder:
            document.folder(cursor.index(), node);
            break;
        case Kind::Bookmark:
            document.bookmark(node);
            break;
        case Kind::Separator:
            document.separator(node);
            break;
        }
        out.entryDone();
    }
}

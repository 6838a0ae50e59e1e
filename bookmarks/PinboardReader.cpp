#include "PinboardReader.h"

#include "JsonEvents.h"
#include "SourceReadError.h"
#include "SourceValues.h"

#include <string>

namespace {

// Builds the tree from the JSON's events, one entry at a time: a whole document of an export of
// 100,000 bookmarks holds six times the file in memory, and nothing here needs more than the
// entry being read.
class PinboardEntries : public JsonEvents
{
public:
    // An entry's values take less room in the tree than in the file.
    explicit PinboardEntries(std::size_t fileSize) { tree_.reserve(fileSize); }

    BookmarkTree take() { return std::move(tree_); }

protected:
    void string(std::string_view text) override
    {
        if (depth_ == 2)
            keep(text);
        value();
    }
    void key(std::string_view name) override
    {
        if (depth_ == 2)
            key_ = name;
    }
    void startObject() override
    {
        if (depth_ == 0)
            notAList();
        if (depth_ == 1) {
            entry_ = BookmarkNode();
            entry_.kind = BookmarkNode::Kind::Bookmark;
        }
        key_ = {};
        ++depth_;
    }
    void endObject() override
    {
        if (--depth_ == 1 && !entry_.url.empty())
            tree_.add(BookmarkTree::Root, std::move(entry_));
    }
    void startArray() override
    {
        if (depth_ == 1)
            notABookmark();
        ++depth_;
    }
    void endArray() override { --depth_; }
    void number(std::string_view) override { value(); }
    void boolean() override { value(); }
    void null() override { value(); }

private:
    void value()
    {
        if (depth_ == 0)
            notAList();
        if (depth_ == 1)
            notABookmark();
    }

    void keep(std::string_view text)
    {
        if (key_ == "href") {
            entry_.url = trimWhitespace(text);
        } else if (key_ == "description") {
            entry_.title = collapseWhitespace(text);
        } else if (key_ == "extended") {
            std::string description = collapseWhitespace(text);
            if (!description.empty())
                entry_.description = std::move(description);
        } else if (key_ == "time") {
            entry_.added = parseIsoTime(collapseWhitespace(text));
        } else if (key_ == "tags") {
            entry_.tags = splitTags(text, ' ');
        }
    }

    [[noreturn]] static void notAList()
    {
        throw SourceReadError("not a Pinboard export: its JSON is not a list of bookmarks");
    }
    [[noreturn]] static void notABookmark()
    {
        throw SourceReadError("not a Pinboard export: an entry of its list is not a bookmark");
    }

    int depth_ = 0;
    std::string_view key_;
    BookmarkNode entry_;
    BookmarkTree tree_;
};

} // namespace

BookmarkTree readPinboard(SourceBytes bytes)
{
    PinboardEntries entries(bytes.view().size());
    entries.read(bytes);
    return entries.take();
}

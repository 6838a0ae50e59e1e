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
        if (depth_ == 1)
            clearEntry();
        key_ = {};
        ++depth_;
    }
    void endObject() override
    {
        if (--depth_ == 1 && !entry_.url.empty())
            tree_.add(BookmarkTree::Root, entry_);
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

    // One entry is read at a time, into the same node: its strings' room is used again.
    void clearEntry()
    {
        entry_.title.clear();
        entry_.url.clear();
        entry_.description.reset();
        entry_.added.reset();
        entry_.tags.clear();
    }

    void keep(std::string_view text)
    {
        if (key_ == "href") {
            entry_.url = withoutOuterWhitespace(text);
        } else if (key_ == "description") {
            collapseWhitespace(text, entry_.title);
        } else if (key_ == "extended") {
            collapseWhitespace(text, scratch_);
            if (!scratch_.empty())
                entry_.description = scratch_;
        } else if (key_ == "time") {
            collapseWhitespace(text, scratch_);
            entry_.added = parseIsoTime(scratch_);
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
    BookmarkNode entry_; // the entry being read, a bookmark
    std::string scratch_;
    BookmarkTree tree_;
};

} // namespace

BookmarkTree readPinboard(SourceBytes bytes)
{
    PinboardEntries entries(bytes.view().size());
    entries.read(bytes);
    return entries.take();
}

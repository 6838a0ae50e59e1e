#include "PinboardReader.h"

#include "JsonScalarSax.h"
#include "SourceReadError.h"
#include "SourceValues.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

// Builds the tree from nlohmann's SAX events, one entry at a time: a whole document of an export
// of 100,000 bookmarks holds six times the file in memory, and nothing here needs more than the
// entry being read.
class PinboardSax : public JsonScalarSax
{
public:
    explicit PinboardSax(std::size_t size) : size_(size) {}

    bool string(string_t& text) override
    {
        if (depth_ == 2)
            keep(text);
        return value();
    }
    bool key(string_t& name) override
    {
        if (depth_ == 2)
            key_ = name;
        return true;
    }
    bool start_object(std::size_t) override
    {
        if (depth_ == 0)
            notAList();
        if (depth_ == 1) {
            entry_ = BookmarkNode();
            entry_.kind = BookmarkNode::Kind::Bookmark;
        }
        key_.clear();
        ++depth_;
        return true;
    }
    bool end_object() override
    {
        if (--depth_ == 1 && !entry_.url.empty())
            tree_.add(BookmarkTree::Root, std::move(entry_));
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (depth_ == 1)
            notABookmark();
        ++depth_;
        return true;
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t position, const std::string&, const nlohmann::detail::exception& error) override
    {
        throwParseError(position, size_, error);
    }

    BookmarkTree take() { return std::move(tree_); }

private:
    bool value() override
    {
        if (depth_ == 0)
            notAList();
        if (depth_ == 1)
            notABookmark();
        return true;
    }

    void keep(const std::string& text)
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

    std::size_t size_;
    int depth_ = 0;
    std::string key_;
    BookmarkNode entry_;
    BookmarkTree tree_;
};

} // namespace

BookmarkTree readPinboard(std::string_view bytes)
{
    PinboardSax sax(bytes.size());
    nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &sax);
    return sax.take();
}

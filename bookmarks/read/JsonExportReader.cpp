#include "JsonExportReader.h"

#include "JsonScalarSax.h"
#include "SourceReadError.h"
#include "SourceValues.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// What an open object or array of the document is to the tree.
struct Open {
    enum class What { Node, Children, Tags, Other };
    What what = What::Other;
    BookmarkNode node;     // a Node's, filled in key by key
    bool typed = false;    // its "type" has been read
    std::size_t index = 0; // a folder's, once its children begin
    bool added = false;
};

// Builds the tree from nlohmann's SAX events, as the other JSON readers do: a document of the
// whole export would take many times the file, and each node needs only its own keys. The
// objects and arrays still open are an explicit stack, since the folders nest as deep as a file
// says.
class JsonExportSax : public JsonScalarSax
{
public:
    explicit JsonExportSax(std::size_t size) : size_(size) {}

    bool string(string_t& text) override
    {
        if (open_.empty())
            notAnExport("it is not an object");
        Open& top = open_.back();
        if (top.what == Open::What::Tags)
            top.node.tags.push_back(text);
        else if (top.what == Open::What::Node)
            keep(top, text);
        return true;
    }
    bool boolean(bool value) override
    {
        Open* top = open_.empty() ? nullptr : &open_.back();
        if (top && top->what == Open::What::Node && (key_ == "toolbar" || key_ == "unfiled"))
            (key_ == "toolbar" ? top->node.toolbar : top->node.unfiled) = value;
        return this->value();
    }
    bool key(string_t& name) override
    {
        key_ = name;
        return true;
    }
    bool start_object(std::size_t) override
    {
        Open frame;
        if (open_.empty() || open_.back().what == Open::What::Children)
            frame.what = Open::What::Node;
        open_.push_back(std::move(frame));
        return true;
    }
    bool end_object() override
    {
        Open frame = std::move(open_.back());
        open_.pop_back();
        if (frame.what == Open::What::Node && !frame.added)
            addNode(frame);
        return true;
    }
    bool start_array(std::size_t) override
    {
        if (open_.empty())
            notAnExport("it is not an object");
        Open& top = open_.back();
        Open frame;
        if (top.what == Open::What::Node && key_ == "children") {
            if (top.node.kind != Kind::Folder || !top.typed)
                notAnExport("a \"children\" list outside a folder");
            addNode(top);
            frame.what = Open::What::Children;
        } else if (top.what == Open::What::Node && key_ == "tags") {
            frame.what = Open::What::Tags;
        }
        open_.push_back(std::move(frame));
        return true;
    }
    bool end_array() override
    {
        const Open frame = std::move(open_.back());
        open_.pop_back();
        if (frame.what == Open::What::Tags)
            open_.back().node.tags = std::move(frame.node.tags);
        return true;
    }
    bool parse_error(std::size_t position, const std::string&,
                     const nlohmann::detail::exception& error) override
    {
        throwParseError(position, size_, error);
    }

    BookmarkTree take()
    {
        if (!rootSeen_)
            notAnExport("it holds no folder");
        return std::move(tree_);
    }

private:
    bool value() override
    {
        if (open_.empty())
            notAnExport("it is not an object");
        return true;
    }

    void keep(Open& top, const std::string& text)
    {
        BookmarkNode& node = top.node;
        if (key_ == "type") {
            if (text == "folder")
                node.kind = Kind::Folder;
            else if (text == "bookmark")
                node.kind = Kind::Bookmark;
            else if (text == "separator")
                node.kind = Kind::Separator;
            else
                notAnExport("an entry of type \"" + text + "\"");
            top.typed = true;
        } else if (key_ == "title") {
            node.title = text;
        } else if (key_ == "url") {
            node.url = text;
        } else if (key_ == "added" || key_ == "modified" || key_ == "visited") {
            (key_ == "added"      ? node.added
             : key_ == "modified" ? node.modified
                                  : node.visited) = parseIsoTime(text);
        } else if (key_ == "keyword") {
            node.keyword = text;
        } else if (key_ == "description") {
            node.description = text;
        }
    }

    void addNode(Open& frame)
    {
        if (!frame.typed)
            notAnExport("an entry has no type");
        frame.added = true;
        if (!rootSeen_) {
            if (frame.node.kind != Kind::Folder)
                notAnExport("its top is not a folder");
            tree_.root() = std::move(frame.node);
            rootSeen_ = true;
            frame.index = BookmarkTree::Root;
            return;
        }
        // A bookmark with no address is nothing a browser could open, as in every reader.
        if (frame.node.kind == Kind::Bookmark && frame.node.url.empty())
            return;
        frame.index = tree_.add(parentIndex(), std::move(frame.node));
    }

    // The folder whose "children" hold the node being added: the Node two frames up.
    std::size_t parentIndex() const
    {
        for (std::size_t i = open_.size(); i-- > 0;)
            if (open_[i].what == Open::What::Children)
                return open_[i - 1].index;
        return BookmarkTree::Root;
    }

    [[noreturn]] static void notAnExport(const std::string& why)
    {
        throw SourceReadError("not an Orvilane JSON export: " + why);
    }

    std::size_t size_;
    std::vector<Open> open_;
    std::string key_;
    BookmarkTree tree_;
    bool rootSeen_ = false;
};

} // namespace

BookmarkTree readJsonExport(std::string_view bytes)
{
    JsonExportSax sax(bytes.size());
    nlohmann::json::sax_parse(bytes.begin(), bytes.end(), &sax);
    return sax.take();
}

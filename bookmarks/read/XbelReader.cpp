#include "XbelReader.h"

#include "SourceReadError.h"
#include "SourceValues.h"

#include <libxml/xmlreader.h>

#include <climits>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// The first error libxml2 reports while reading, with its line.
struct XmlErrorNote {
    bool seen = false;
    int line = 0;
    std::string message;
};

void noteXmlError(void* note, xmlErrorPtr error)
{
    auto* first = static_cast<XmlErrorNote*>(note);
    // Only a fatal error stops the reader; a namespace prefix KDE never declared does not.
    if (first->seen || !error || error->level != XML_ERR_FATAL)
        return;
    first->seen = true;
    first->line = error->line;
    first->message = error->message ? collapseWhitespace(error->message) : "unknown error";
}

std::string_view viewOf(const xmlChar* text)
{
    return text ? std::string_view(reinterpret_cast<const char*>(text)) : std::string_view();
}

// An element of the document being read: an item of the tree, or content passed over.
struct Frame {
    enum class What { Folder, Bookmark, Skipped };
    What what = What::Skipped;
    BookmarkNode node;
    std::string title;
    std::string description;
    std::size_t index = 0; // a folder's, once added
    bool added = false;
};

class XbelBuilder
{
public:
    explicit XbelBuilder(xmlTextReaderPtr reader) : reader_(reader)
    {
        Frame root;
        root.what = Frame::What::Folder;
        root.index = BookmarkTree::Root;
        root.added = true;
        frames_.push_back(std::move(root));
    }

    void element()
    {
        const std::string_view name = viewOf(xmlTextReaderConstName(reader_));
        const bool empty = xmlTextReaderIsEmptyElement(reader_) == 1;
        if (!sawRoot_) {
            if (name != "xbel")
                throw SourceReadError("not an XBEL file: its root element is <" + std::string(name) + ">");
            sawRoot_ = true;
            return;
        }
        if (collecting_) {
            nestedInText_ += empty ? 0 : 1;
            return;
        }
        const Frame& top = frames_.back();
        if (top.what == Frame::What::Folder && (name == "folder" || name == "bookmark"))
            item(name == "folder" ? Frame::What::Folder : Frame::What::Bookmark, empty);
        else if (top.what == Frame::What::Folder && name == "separator")
            separator(empty);
        else if (top.what != Frame::What::Skipped && (name == "title" || name == "desc") && !top.added)
            collecting_ =
                empty ? nullptr : (name == "title" ? &frames_.back().title : &frames_.back().description);
        else if ((name == "title" || name == "desc") && frames_.size() == 1 && tree_.size() == 1)
            // The document's own title and description, before its first item.
            collecting_ =
                empty ? nullptr : (name == "title" ? &frames_.back().title : &frames_.back().description);
        else if (!empty)
            open(Frame::What::Skipped);
    }

    void text()
    {
        if (collecting_)
            *collecting_ += viewOf(xmlTextReaderConstValue(reader_));
    }

    void endElement()
    {
        if (collecting_) {
            if (nestedInText_ > 0)
                --nestedInText_;
            else
                collecting_ = nullptr;
            return;
        }
        if (frames_.size() > 1)
            close();
    }

    bool sawRoot() const { return sawRoot_; }
    BookmarkTree take()
    {
        BookmarkNode& root = tree_.root();
        root.title = collapseWhitespace(frames_.front().title);
        if (std::string description = collapseWhitespace(frames_.front().description); !description.empty())
            root.description = std::move(description);
        return std::move(tree_);
    }

private:
    void open(Frame::What what)
    {
        Frame frame;
        frame.what = what;
        frames_.push_back(std::move(frame));
    }

    std::optional<std::int64_t> timeAttribute(const char* name)
    {
        xmlChar* value = xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>(name));
        if (!value)
            return std::nullopt;
        const std::optional<std::int64_t> time = parseTime(collapseWhitespace(viewOf(value)));
        xmlFree(value);
        return time;
    }

    // XBEL's DTD makes "yes" the default, so a folder says folded="no" to be shown open.
    bool isFolded() const
    {
        xmlChar* value = xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>("folded"));
        const bool folded = !value || viewOf(value) != "no";
        xmlFree(value);
        return folded;
    }

    void item(Frame::What what, bool empty)
    {
        openFolder();
        Frame frame;
        frame.what = what;
        frame.node.kind = what == Frame::What::Folder ? Kind::Folder : Kind::Bookmark;
        if (what == Frame::What::Bookmark) {
            xmlChar* href = xmlTextReaderGetAttribute(reader_, reinterpret_cast<const xmlChar*>("href"));
            frame.node.url = trimWhitespace(viewOf(href));
            xmlFree(href);
            frame.node.visited = timeAttribute("visited");
        } else {
            frame.node.folded = isFolded();
        }
        frame.node.added = timeAttribute("added");
        frame.node.modified = timeAttribute("modified");
        frames_.push_back(std::move(frame));
        if (empty)
            close();
    }

    void separator(bool empty)
    {
        BookmarkNode node;
        node.kind = Kind::Separator;
        tree_.add(openFolder(), std::move(node));
        // KDE writes a device as a separator with a title and metadata: its content is not ours.
        if (!empty)
            open(Frame::What::Skipped);
    }

    // The index of the innermost folder, added now if its title was still to come: a folder is
    // added whole, when the start of its first item or its end shows its title is complete.
    std::size_t openFolder()
    {
        Frame& folder = frames_.back();
        if (!folder.added)
            add(folder, frames_[frames_.size() - 2]);
        return folder.index;
    }

    void add(Frame& frame, Frame& parent)
    {
        frame.node.title = collapseWhitespace(frame.title);
        std::string description = collapseWhitespace(frame.description);
        if (!description.empty())
            frame.node.description = std::move(description);
        frame.index = tree_.add(parent.index, std::move(frame.node));
        frame.added = true;
    }

    void close()
    {
        Frame frame = std::move(frames_.back());
        frames_.pop_back();
        Frame& parent = frames_.back();
        if (frame.what == Frame::What::Skipped || frame.added || parent.what != Frame::What::Folder)
            return;
        // A bookmark with no address is nothing a browser could open.
        if (frame.what == Frame::What::Bookmark && frame.node.url.empty())
            return;
        add(frame, parent);
    }

    xmlTextReaderPtr reader_;
    BookmarkTree tree_;
    std::vector<Frame> frames_;         // an explicit stack: the input decides the depth
    std::string* collecting_ = nullptr; // the title or description whose text is being read
    std::size_t nestedInText_ = 0;      // elements open inside it
    bool sawRoot_ = false;
};

struct ReaderFree {
    void operator()(xmlTextReaderPtr reader) const { xmlFreeTextReader(reader); }
};

} // namespace

BookmarkTree readXbel(std::string_view bytes)
{
    if (bytes.size() > static_cast<std::size_t>(INT_MAX))
        throw SourceReadError("XBEL file too large to read");
    // No network, no external DTD and no entity expansion: a file cannot make the reader fetch
    // anything or grow without bound.
    const std::unique_ptr<xmlTextReader, ReaderFree> reader(
        xmlReaderForMemory(bytes.data(), static_cast<int>(bytes.size()), nullptr, nullptr,
                           XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING));
    if (!reader)
        throw SourceReadError("invalid XML: the XML reader cannot start");
    XmlErrorNote error;
    xmlTextReaderSetStructuredErrorHandler(reader.get(), noteXmlError, &error);
    XbelBuilder builder(reader.get());
    int status = 0;
    while ((status = xmlTextReaderRead(reader.get())) == 1) {
        switch (xmlTextReaderNodeType(reader.get())) {
        case XML_READER_TYPE_ELEMENT:
            builder.element();
            break;
        case XML_READER_TYPE_END_ELEMENT:
            builder.endElement();
            break;
        case XML_READER_TYPE_TEXT:
        case XML_READER_TYPE_CDATA:
        case XML_READER_TYPE_SIGNIFICANT_WHITESPACE:
        case XML_READER_TYPE_WHITESPACE:
            builder.text();
            break;
        default:
            break;
        }
    }
    if (status < 0) {
        if (error.seen)
            throw SourceReadError("invalid XML at line " + std::to_string(error.line) + ": " + error.message);
        throw SourceReadError("invalid XML");
    }
    if (!builder.sawRoot())
        throw SourceReadError("not an XBEL file: it has no root element");
    return builder.take();
}

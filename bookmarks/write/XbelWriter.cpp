#include "XbelWriter.h"

#include "BookmarkDate.h"
#include "BookmarkTreeCursor.h"
#include "ByteKernels.h" // appendUtf8, ReplacementCharacter
#include "OneLineText.h" // MaxIndentLevels

#include <libxml/chvalid.h>
#include <libxml/xmlIO.h>
#include <libxml/xmlstring.h>
#include <libxml/xmlwriter.h>

#include <algorithm>
#include <memory>
#include <stdexcept>

namespace {

using Kind = BookmarkNode::Kind;

const xmlChar* xml(const char* text)
{
    return reinterpret_cast<const xmlChar*>(text);
}

const xmlChar* xml(const std::string& text)
{
    return xml(text.c_str());
}

int appendToOutput(void* context, const char* bytes, int length)
{
    static_cast<ExportOutput*>(context)->text().append(bytes, static_cast<std::size_t>(length));
    return length;
}

struct WriterFree {
    void operator()(xmlTextWriterPtr writer) const { xmlFreeTextWriter(writer); }
};

// Each step of libxml2's writer returns -1 when it fails (out of memory, a call out of order):
// a broken file is never handed on as a finished one.
void check(int result)
{
    if (result < 0)
        throw std::runtime_error("the XML writer failed");
}

// An XBEL document written through libxml2: the writer keeps the open elements and escapes every
// value; this class only puts each entry on a line of its own, indented as the text export is.
class XbelDocument
{
public:
    explicit XbelDocument(ExportOutput& out)
    {
        xmlOutputBufferPtr buffer = xmlOutputBufferCreateIO(appendToOutput, nullptr, &out, nullptr);
        if (!buffer)
            throw std::runtime_error("the XML writer cannot start");
        writer_.reset(xmlNewTextWriter(buffer)); // owns the buffer from now on
        if (!writer_) {
            xmlOutputBufferClose(buffer);
            throw std::runtime_error("the XML writer cannot start");
        }
    }

    void start(const BookmarkNode& root)
    {
        check(xmlTextWriterStartDocument(writer_.get(), "1.0", "UTF-8", nullptr));
        check(xmlTextWriterWriteDTD(writer_.get(), xml("xbel"),
                                    xml("+//IDN python.org//DTD XML Bookmark Exchange Language 1.0//EN//XML"),
                                    xml("http://pyxml.sourceforge.net/topics/dtds/xbel.dtd"), nullptr));
        check(xmlTextWriterWriteString(writer_.get(), xml("\n")));
        check(xmlTextWriterStartElement(writer_.get(), xml("xbel")));
        check(xmlTextWriterWriteAttribute(writer_.get(), xml("version"), xml("1.0")));
        texts(1, root);
    }

    // Opens the folder: its children follow, then close().
    void folder(std::size_t depth, const BookmarkNode& node, bool withDates)
    {
        startEntry(depth, "folder");
        date("added", node.added, withDates);
        check(xmlTextWriterWriteAttribute(writer_.get(), xml("folded"), xml(node.folded ? "yes" : "no")));
        texts(depth + 1, node);
    }

    void bookmark(std::size_t depth, const BookmarkNode& node, bool withDates)
    {
        startEntry(depth, "bookmark");
        check(xmlTextWriterWriteAttribute(writer_.get(), xml("href"), xml(xmlText(node.url))));
        date("added", node.added, withDates);
        date("modified", node.modified, withDates);
        date("visited", node.visited, withDates);
        texts(depth + 1, node);
        close(depth);
    }

    void separator(std::size_t depth)
    {
        startEntry(depth, "separator");
        close(depth);
    }

    // Ends the element opened at that depth; one with content ends on a line of its own.
    void close(std::size_t depth)
    {
        if (hasContent_)
            newLine(depth);
        check(xmlTextWriterEndElement(writer_.get()));
        hasContent_ = true; // the element it is in has this one
    }

    void finish()
    {
        close(0);
        check(xmlTextWriterEndDocument(writer_.get())); // ends the last line
        flush();
    }

    // What the writer keeps goes on to the output.
    void flush() { check(xmlTextWriterFlush(writer_.get())); }

private:
    void startEntry(std::size_t depth, const char* name)
    {
        newLine(depth);
        check(xmlTextWriterStartElement(writer_.get(), xml(name)));
        hasContent_ = false;
    }

    // The title and the description, each on a line of its own inside the element.
    void texts(std::size_t depth, const BookmarkNode& node)
    {
        if (!node.title.empty())
            textElement(depth, "title", node.title);
        if (node.description)
            textElement(depth, "desc", *node.description);
    }

    void textElement(std::size_t depth, const char* name, const std::string& text)
    {
        newLine(depth);
        check(xmlTextWriterWriteElement(writer_.get(), xml(name), xml(xmlText(text))));
        hasContent_ = true;
    }

    void date(const char* name, std::optional<std::int64_t> value, bool withDates)
    {
        if (!withDates)
            return;
        if (const std::string iso = isoDate(value); !iso.empty())
            check(xmlTextWriterWriteAttribute(writer_.get(), xml(name), xml(iso)));
    }

    // Whitespace between elements, which XBEL's element content allows; past MaxIndentLevels
    // the indentation stops growing, or deep nesting would make the file grow with its square.
    void newLine(std::size_t depth)
    {
        std::string space = "\n";
        space.append(std::min(depth, MaxIndentLevels) * 2, ' ');
        check(xmlTextWriterWriteString(writer_.get(), xml(space)));
    }

    std::unique_ptr<xmlTextWriter, WriterFree> writer_;
    bool hasContent_ = false; // the innermost open element has an element or text inside
};

// A folder's end is an entry too: a hundred thousand of them can come at once.
void closeFolder(XbelDocument& document, std::size_t depth, ExportOutput& out)
{
    document.close(depth);
    out.entryDone();
}

// Whether the byte needs a look as part of a character: a control or a byte of a multi-byte
// sequence. Most titles and URLs are printable ASCII and are copied whole.
bool needsCheck(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte >= 0x80 || (byte < 0x20 && c != '\t' && c != '\n' && c != '\r');
}

} // namespace

std::string xmlText(std::string_view text)
{
    const auto first = std::find_if(text.begin(), text.end(), needsCheck);
    std::string safe(text.begin(), first);
    if (first == text.end())
        return safe;
    safe.reserve(text.size());
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    for (std::size_t at = safe.size(); at < text.size();) {
        int length = static_cast<int>(std::min<std::size_t>(text.size() - at, 4));
        const int c = xmlGetUTF8Char(bytes + at, &length);
        // A NUL decodes as a character of length 1, as any other control.
        if (c < 0 || length <= 0) {
            byteKernels::appendUtf8(safe, byteKernels::ReplacementCharacter);
            ++at;
            continue;
        }
        if (xmlIsCharQ(c))
            safe.append(text.substr(at, static_cast<std::size_t>(length)));
        else
            byteKernels::appendUtf8(safe, byteKernels::ReplacementCharacter);
        at += static_cast<std::size_t>(length);
    }
    return safe;
}

void writeXbelExport(const BookmarkTree& tree, const ExportOptions& options, ExportOutput& out)
{
    const bool withDates = !options.removeDates;
    XbelDocument document(out);
    BookmarkTreeCursor cursor(tree);
    cursor.next();
    document.start(cursor.node());
    std::size_t openDepth = 0; // depth of the innermost open folder
    while (cursor.next()) {
        const BookmarkNode& node = cursor.node();
        for (; openDepth >= node.depth; --openDepth)
            closeFolder(document, openDepth, out);
        switch (node.kind) {
        case Kind::Folder:
            document.folder(node.depth, node, withDates);
            openDepth = node.depth;
            break;
        case Kind::Bookmark:
            document.bookmark(node.depth, node, withDates);
            break;
        case Kind::Separator:
            document.separator(node.depth);
            break;
        }
        // libxml2 hands its output on as its buffer of a few kilobytes fills: out has it by then.
        out.entryDone();
    }
    for (; openDepth > 0; --openDepth)
        closeFolder(document, openDepth, out);
    document.finish();
}

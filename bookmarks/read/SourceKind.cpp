#include "SourceKind.h"

#include "ByteKernels.h"
#include "JsonScalarSax.h"
#include "ServiceCsvReader.h"
#include "SourceValues.h"

#include <nlohmann/json.hpp>

#include <string>

namespace {

struct KindEntry {
    SourceKind kind;
    std::string_view name;
    std::string_view title;
};

constexpr KindEntry Kinds[] = {
    {SourceKind::NetscapeHtml, "html", "Netscape bookmark HTML file"},
    {SourceKind::ChromiumJson, "chromium", "Chromium Bookmarks file"},
    {SourceKind::FirefoxJson, "firefox-json", "Firefox JSON backup"},
    {SourceKind::FirefoxJsonLz4, "jsonlz4", "Firefox jsonlz4 backup"},
    {SourceKind::Sqlite, "places", "Firefox places.sqlite database"},
    {SourceKind::Xbel, "xbel", "XBEL file"},
    {SourceKind::PinboardJson, "pinboard", "Pinboard JSON export"},
    {SourceKind::RaindropCsv, "raindrop", "Raindrop CSV export"},
    {SourceKind::PocketCsv, "pocket-csv", "Pocket CSV export"},
    {SourceKind::InstapaperCsv, "instapaper-csv", "Instapaper CSV export"},
    {SourceKind::PocketHtml, "pocket-html", "Pocket HTML export"},
    {SourceKind::InstapaperHtml, "instapaper-html", "Instapaper HTML export"},
    {SourceKind::UriList, "uri-list", "list of URLs"},
    {SourceKind::OrvilaneJson, "orvilane-json", "Orvilane JSON export"},
    {SourceKind::Unknown, "unknown", "file of no known bookmark kind"},
};

const KindEntry& entryOf(SourceKind kind)
{
    for (const KindEntry& entry : Kinds)
        if (entry.kind == kind)
            return entry;
    return Kinds[std::size(Kinds) - 1];
}

bool isSpace(char c)
{
    return byteKernels::isHtmlSpace(c);
}

std::string_view skipSpace(std::string_view text)
{
    while (!text.empty() && isSpace(text.front()))
        text.remove_prefix(1);
    return text;
}

// Reads the start of a JSON text event by event and stops as soon as the keys seen decide the
// kind, so that a head cut anywhere is enough and no document is built.
class JsonKindSax : public JsonScalarSax
{
public:
    SourceKind kind = SourceKind::Unknown;

    bool string(string_t& text) override
    {
        // A Firefox backup's root says what it is in "root" and "type".
        if (depth_ == 1 && topIsObject_ &&
            ((lastKey_ == "root" && text == "placesRoot") ||
             (lastKey_ == "type" && text == "text/x-moz-place-container")))
            return decide(SourceKind::FirefoxJson);
        // Our own JSON export begins with its root folder's type.
        if (depth_ == 1 && topIsObject_ && lastKey_ == "type" && text == "folder")
            return decide(SourceKind::OrvilaneJson);
        return value();
    }
    bool start_object(std::size_t) override
    {
        if (depth_ == 0)
            topIsObject_ = true;
        ++depth_;
        return true;
    }
    bool key(string_t& name) override
    {
        lastKey_ = name;
        if (depth_ == 1 && topIsObject_ && name == "roots")
            return decide(SourceKind::ChromiumJson);
        if (depth_ == 2 && !topIsObject_ && name == "href")
            return decide(SourceKind::PinboardJson);
        return true;
    }
    bool end_object() override
    {
        --depth_;
        // The first entry of an array ended with no href: not Pinboard's.
        return !(depth_ == 1 && !topIsObject_);
    }
    bool start_array(std::size_t) override
    {
        ++depth_;
        return true;
    }
    bool end_array() override
    {
        --depth_;
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) override
    {
        return false;
    }

private:
    bool value() override
    {
        // A plain value as an array's first entry: not a list of bookmarks.
        return !(depth_ == 1 && !topIsObject_);
    }
    bool decide(SourceKind decided)
    {
        kind = decided;
        return false;
    }

    int depth_ = 0;
    bool topIsObject_ = false;
    std::string lastKey_;
};

SourceKind jsonKind(std::string_view text)
{
    JsonKindSax sax;
    try {
        nlohmann::json::sax_parse(text.begin(), text.end(), &sax, nlohmann::json::input_format_t::json,
                                  false);
    } catch (const nlohmann::json::exception&) {
        return SourceKind::Unknown;
    }
    return sax.kind;
}

// The name of the document's first element, past the XML declaration, processing
// instructions, comments and a DOCTYPE (with an internal subset).
std::string_view firstElementName(std::string_view text)
{
    for (;;) {
        text = skipSpace(text);
        if (!text.starts_with('<'))
            return {};
        std::size_t end = std::string_view::npos;
        if (text.starts_with("<?"))
            end = text.find("?>");
        else if (text.starts_with("<!--"))
            end = text.find("-->");
        else if (text.starts_with("<!")) {
            const std::size_t subset = text.find('[');
            const std::size_t close = text.find('>');
            end = subset < close ? text.find("]>", subset) : close;
        } else {
            text.remove_prefix(1);
            const std::size_t nameEnd = text.find_first_of(" \t\r\n/>");
            return text.substr(0, nameEnd);
        }
        if (end == std::string_view::npos)
            return {};
        text.remove_prefix(end + 1);
        while (!text.empty() && text.front() != '<' && !isSpace(text.front()))
            text.remove_prefix(1);
    }
}

SourceKind markupKind(std::string_view text)
{
    if (firstElementName(text) == "xbel")
        return SourceKind::Xbel;
    const std::string lower = lowerAscii(text);
    if (lower.find("<!doctype netscape-bookmark-file") != std::string::npos)
        return SourceKind::NetscapeHtml;
    if (lower.find("<title>pocket export</title>") != std::string::npos)
        return SourceKind::PocketHtml;
    if (lower.find("<title>instapaper: export</title>") != std::string::npos)
        return SourceKind::InstapaperHtml;
    // Files that browsers' exports inspired but that lost the DOCTYPE keep its list markup.
    if (lower.find("<dt>") != std::string::npos || lower.find("<dl>") != std::string::npos)
        return SourceKind::NetscapeHtml;
    return SourceKind::Unknown;
}

// A URI as RFC 3986 begins one, a scheme and a colon, with nothing blank after it.
bool isUriLine(std::string_view line)
{
    const std::size_t colon = line.find(':');
    if (colon == 0 || colon == std::string_view::npos || colon + 1 == line.size())
        return false;
    const auto isAlpha = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); };
    if (!isAlpha(line[0]))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = line[i];
        if (!isAlpha(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.')
            return false;
    }
    for (const char c : line)
        if (static_cast<unsigned char>(c) <= ' ')
            return false;
    return true;
}

bool isUriList(std::string_view text, bool cut)
{
    // The last line of a head cut short may be cut too.
    if (cut)
        text = text.substr(0, text.rfind('\n') == std::string_view::npos ? 0 : text.rfind('\n'));
    bool anyUri = false;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (!line.empty() && !line.starts_with('#')) {
            if (!isUriLine(line))
                return false;
            anyUri = true;
        }
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return anyUri;
}

// The ASCII of a UTF-16 head (every other byte), enough to recognise markup by.
std::string asciiOfUtf16(std::string_view head, bool bigEndian)
{
    std::string ascii;
    for (std::size_t i = 2 + (bigEndian ? 1 : 0); i < head.size(); i += 2)
        ascii += head[i];
    return ascii;
}

} // namespace

SourceKind recognizeSource(std::string_view head)
{
    if (head.starts_with(std::string_view("SQLite format 3\0", 16)))
        return SourceKind::Sqlite;
    if (head.starts_with(std::string_view("mozLz40\0", 8)))
        return SourceKind::FirefoxJsonLz4;
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
        return markupKind(skipSpace(asciiOfUtf16(head, head.starts_with("\xFE\xFF"))));
    const std::string_view text = skipSpace(withoutByteOrderMark(head));
    if (text.starts_with('{') || text.starts_with('['))
        return jsonKind(text);
    if (text.starts_with('<'))
        return markupKind(text);
    if (lowerAscii(text.substr(0, 1024)).find("<!doctype netscape-bookmark-file") != std::string::npos)
        return SourceKind::NetscapeHtml;
    if (const SourceKind csv = csvSourceKindOfHeader(text); csv != SourceKind::Unknown)
        return csv;
    if (isUriList(text, head.size() >= SourceHeadBytes))
        return SourceKind::UriList;
    return SourceKind::Unknown;
}

std::string_view sourceKindName(SourceKind kind)
{
    return entryOf(kind).name;
}

std::string_view sourceKindTitle(SourceKind kind)
{
    return entryOf(kind).title;
}

std::optional<SourceKind> sourceKindNamed(std::string_view name)
{
    for (const KindEntry& entry : Kinds)
        if (entry.name == name && entry.kind != SourceKind::Unknown)
            return entry.kind;
    return std::nullopt;
}

std::vector<SourceKind> namedSourceKinds()
{
    std::vector<SourceKind> kinds;
    for (const KindEntry& entry : Kinds)
        if (entry.kind != SourceKind::Unknown)
            kinds.push_back(entry.kind);
    return kinds;
}

#include "BrowserExportLine.h"

#include "ByteKernels.h"

#include <cstring>

using namespace byteKernels;

namespace {

// The name of the attributes every bookmark of an export has, when text starts with one and its
// '=': a few compares in place of a loop over the name's letters.
std::string_view commonAttributeName(std::string_view text)
{
    static constexpr std::string_view Names[] = {"HREF", "ADD_DATE", "LAST_MODIFIED", "ICON"};
    for (const std::string_view name : Names)
        if (text.size() > name.size() && text[0] == name[0] && text[name.size()] == '=' &&
            text.starts_with(name))
            return name;
    return {};
}

bool isUpperNameByte(char c)
{
    return hasClass(c, AsciiUpper) || c == '_';
}

// Whether the '<' at text[lt] starts a tag the way the general states decide it: a letter after
// it, or '/' and at least one byte more.
bool startsTag(std::string_view text, std::size_t lt)
{
    return lt + 1 < text.size() &&
           (isAsciiAlpha(text[lt + 1]) || (text[lt + 1] == '/' && lt + 2 < text.size()));
}

} // namespace

std::optional<std::size_t> BrowserExportLine::read(std::string_view text, std::size_t pos,
                                                   HtmlToken& token) const
{
    const std::size_t size = text.size();
    if (pos >= size)
        return std::nullopt;
    if (text[pos] != '<') {
        // A text run ends at the first '<' that starts markup, which this one does.
        const std::size_t lt = findByteNear(text, pos + 1, '<');
        if (!startsTag(text, lt))
            return std::nullopt;
        token.kind = HtmlToken::Kind::Text;
        token.tag = HtmlTag::Other;
        token.text = text.substr(pos, lt - pos);
        token.attributes.clear();
        return lt;
    }
    const std::string_view rest = text.substr(pos);
    if (rest.starts_with("<DT>") || rest.starts_with("</A>")) {
        const bool dt = rest[1] == 'D';
        token.kind = dt ? HtmlToken::Kind::StartTag : HtmlToken::Kind::EndTag;
        token.tag = dt ? HtmlTag::Dt : HtmlTag::A;
        token.text = {};
        token.attributes.clear();
        return pos + 4;
    }
    return readLink(text, pos, token);
}

// Every choice below is one the general states make the same way for such a tag: the name "A",
// attribute names of capitals and '_' ending at '=', values in double quotes. Anything else gives
// up, and the tag is read again from its '<'.
std::optional<std::size_t> BrowserExportLine::readLink(std::string_view text, std::size_t pos,
                                                       HtmlToken& token) const
{
    const std::size_t size = text.size();
    const char* const data = text.data();
    if (size - pos < 3 || data[pos + 1] != 'A' || data[pos + 2] != ' ')
        return std::nullopt;
    token.attributes.clear();
    pos += 2;
    while (pos < size && data[pos] == ' ') {
        const std::size_t nameStart = ++pos;
        pos += commonAttributeName(text.substr(pos)).size();
        if (pos == nameStart)
            while (pos < size && isUpperNameByte(data[pos]))
                ++pos;
        if (pos == nameStart || size - pos < 2 || data[pos] != '=' || data[pos + 1] != '"')
            return std::nullopt;
        const std::string_view name(data + nameStart, pos - nameStart);
        // The names here are in capitals: no need for isFaviconAttribute's folding.
        const bool favicon = name == "ICON" || name == "ICON_URI";
        // Favicons are hundreds of bytes of base64 and URLs tens: straight to memchr. The dates
        // are short enough for words.
        std::size_t close = size;
        if (favicon || name == "HREF") {
            const void* quote = std::memchr(data + pos + 2, '"', size - pos - 2);
            close = quote ? static_cast<std::size_t>(static_cast<const char*>(quote) - data) : size;
        } else {
            close = findByteNear(text, pos + 2, '"');
        }
        if (close == size)
            return std::nullopt;
        if (!(favicon && options_.skipFavicons))
            token.attributes.push_back({name, std::string_view(data + pos + 2, close - pos - 2)});
        pos = close + 1;
    }
    if (pos >= size || data[pos] != '>')
        return std::nullopt;
    token.kind = HtmlToken::Kind::StartTag;
    token.tag = HtmlTag::A;
    token.text = {};
    return pos + 1;
}

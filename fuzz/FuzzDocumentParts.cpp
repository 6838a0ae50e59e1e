// Fuzzes the cutting of a long text into the view's parts, with limits of a few bytes and blocks
// taken from the input. The parts lie end to end over the text, none empty; no cut falls inside a
// character; a part opens again only lists; and the part of an anchor is a part. (Where tags and
// comments end is the unit tests' to check: telling it here would take a second tokenizer.)
// The same text without the attributes the view does not use is the text with some stretches
// left out, and leaving them out again changes nothing.
#include "DocumentParts.h"
#include "FuzzOracle.h"
#include "UnusedAttributes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Whether text is UTF-8, as the view's decoder always gives it: only then is a character a thing
// a cut could split.
bool isUtf8(std::string_view text)
{
    for (std::size_t at = 0; at < text.size();) {
        const auto lead = static_cast<unsigned char>(text[at]);
        const std::size_t length = lead < 0x80                   ? 1
                                   : lead >= 0xC2 && lead < 0xE0 ? 2
                                   : lead >= 0xE0 && lead < 0xF0 ? 3
                                   : lead >= 0xF0 && lead < 0xF5 ? 4
                                                                 : 0;
        if (length == 0 || at + length > text.size())
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80)
                return false;
        at += length;
    }
    return true;
}

// Whether a lead byte before position starts a UTF-8 sequence that position falls inside.
bool splitsACharacter(std::string_view html, std::size_t at)
{
    for (std::size_t back = 1; back <= 3 && back <= at; ++back) {
        const auto lead = static_cast<unsigned char>(html[at - back]);
        if ((lead & 0xC0) == 0x80)
            continue;
        const std::size_t length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
        for (std::size_t k = 1; k < length; ++k)
            if (at - back + k >= html.size() ||
                (static_cast<unsigned char>(html[at - back + k]) & 0xC0) != 0x80)
                return false; // not a whole sequence: nothing to split
        return back < length;
    }
    return false;
}

bool isOpeningOfLists(const std::string& opening)
{
    static const std::vector<std::string> lists = {"<dl>",   "<ul>",         "<ol>",  "<dir>",
                                                   "<menu>", "<blockquote>", "<pre>", "<listing>"};
    for (std::size_t at = 0; at < opening.size();) {
        bool found = false;
        for (const std::string& list : lists)
            if (opening.compare(at, list.size(), list) == 0) {
                at += list.size();
                found = true;
                break;
            }
        if (!found)
            return false;
    }
    return true;
}

// Whether part is whole with some of its bytes left out, its order kept.
bool isLeftOutOf(std::string_view part, std::string_view whole)
{
    std::size_t at = 0;
    for (const char c : part) {
        while (at < whole.size() && whole[at] != c)
            ++at;
        if (at == whole.size())
            return false;
        ++at;
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    const DocumentParts::Limits limits{0, 0, std::size_t(data[0] % 64) + 1, std::size_t(data[1] % 8) + 1};
    const std::string_view html(reinterpret_cast<const char*>(data) + 2, size - 2);
    const std::vector<DocumentPart> parts = DocumentParts::split(html, limits);

    require(!parts.empty() && parts.front().begin == 0 && parts.back().end == html.size());
    const bool utf8 = isUtf8(html);
    for (std::size_t k = 0; k < parts.size(); ++k) {
        require(parts[k].begin < parts[k].end || html.empty());
        require(k == 0 || parts[k].begin == parts[k - 1].end);
        require(isOpeningOfLists(parts[k].opening));
        if (k == 0)
            continue;
        const std::size_t cut = parts[k].begin;
        require(!utf8 || !splitsACharacter(html, cut));
        require(DocumentParts::textOf(html, parts[k]) ==
                parts[k].opening + std::string(html.substr(cut, parts[k].end - cut)));
    }
    // The anchor named by the text's first word, if any.
    const std::string_view name = html.substr(0, std::min<std::size_t>(html.find(' '), 8));
    if (const auto part = DocumentParts::partOfAnchor(html, parts, name))
        require(*part < parts.size());

    const std::string lighter = UnusedAttributes::removedFrom(html);
    require(isLeftOutOf(lighter, html));
    require(UnusedAttributes::removedFrom(lighter) == lighter);
    return 0;
}

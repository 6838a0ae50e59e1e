#include "TextDecoder.h"

#include "ByteKernels.h"
#include "Utf8Decoding.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

using namespace byteKernels;

namespace {

constexpr std::size_t DeclarationWindow = 1024;

std::string decodeWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            appendUtf8(out, windows1252CodePoint(byte));
    }
    return out;
}

// Converts with iconv; a byte sequence the charset does not allow becomes U+FFFD and the
// conversion goes on at the next byte. nullopt when iconv does not know the charset. glibc's
// iconv has no replacement mode of its own, hence the loop.
const iconv_t NoConverter = reinterpret_cast<iconv_t>(-1);

// An empty name would give the locale's charset.
iconv_t openConverter(const std::string& charset)
{
    return charset.empty() ? NoConverter : ::iconv_open("UTF-8", charset.c_str());
}

std::optional<std::string> decodeWithIconv(const std::string& charset, std::string_view bytes)
{
    const iconv_t converter = openConverter(charset);
    if (converter == NoConverter)
        return std::nullopt;
    std::string out;
    out.resize(bytes.size() * 2 + 16);
    char* in = const_cast<char*>(bytes.data());
    std::size_t inLeft = bytes.size();
    std::size_t used = 0;
    while (inLeft > 0) {
        char* outAt = out.data() + used;
        std::size_t outLeft = out.size() - used;
        const std::size_t done = ::iconv(converter, &in, &inLeft, &outAt, &outLeft);
        used = out.size() - outLeft;
        if (done != static_cast<std::size_t>(-1))
            break;
        if (errno == E2BIG) {
            out.resize(out.size() * 2);
        } else if (errno == EILSEQ || errno == EINVAL) {
            // EINVAL: an incomplete sequence at the very end of the input.
            out.resize(std::max(out.size(), used + ReplacementUtf8.size() + inLeft * 2 + 16));
            std::memcpy(out.data() + used, ReplacementUtf8.data(), ReplacementUtf8.size());
            used += ReplacementUtf8.size();
            ++in;
            --inLeft;
            ::iconv(converter, nullptr, nullptr, nullptr, nullptr); // back to the initial state
        } else {
            break;
        }
    }
    ::iconv_close(converter);
    out.resize(used);
    return out;
}

// Labels read as another charset than their name says, as browsers read them: the Latin-1 and
// ASCII labels as Windows-1252, a UTF-16 label without a byte-order mark as UTF-8, and (in
// iconvName) the Chinese, Japanese and Korean labels as their Microsoft supersets.
enum class Family { Utf8, Windows1252, Other };

Family familyOf(const std::string& label)
{
    static constexpr std::array<std::string_view, 13> windows1252 = {
        "windows-1252", "cp1252",   "x-cp1252", "iso-8859-1",     "iso8859-1", "iso_8859-1", "latin1",
        "l1",           "us-ascii", "ascii",    "ansi_x3.4-1968", "cp819",     "ibm819"};
    if (std::find(windows1252.begin(), windows1252.end(), label) != windows1252.end())
        return Family::Windows1252;
    if (label == "utf-8" || label == "utf8" || label == "unicode-1-1-utf-8" || label.starts_with("utf-16") ||
        label == "unicode")
        return Family::Utf8;
    return Family::Other;
}

std::string iconvName(const std::string& label)
{
    if (label == "gb2312" || label == "gb_2312-80" || label == "x-gbk" || label == "chinese" ||
        label == "csgb2312")
        return "GBK";
    if (label == "shift_jis" || label == "sjis" || label == "x-sjis" || label == "ms_kanji" ||
        label == "ms932" || label == "windows-31j" || label == "csshiftjis")
        return "CP932";
    if (label == "euc-kr" || label == "ks_c_5601-1987" || label == "korean")
        return "CP949";
    // Old Mac programs wrote their system's script as the label; on western systems that is
    // Mac Roman, and reading it so makes such a file agree with the same list labelled Mac Roman.
    if (label == "x-mac-roman" || label == "mac" || label == "csmacintosh" || label == "x-mac-system")
        return "MACINTOSH";
    if (label == "big5" || label == "big5-hkscs" || label == "x-x-big5")
        return "BIG5-HKSCS";
    return label;
}

std::optional<std::string> decodeByteOrderMark(std::string& bytes)
{
    const std::string_view view(bytes);
    if (view.starts_with("\xEF\xBB\xBF")) {
        bytes.erase(0, 3);
        return decodeUtf8(std::move(bytes));
    }
    if (view.starts_with("\xFF\xFE"))
        return decodeWithIconv("UTF-16LE", view.substr(2));
    if (view.starts_with("\xFE\xFF"))
        return decodeWithIconv("UTF-16BE", view.substr(2));
    return std::nullopt;
}

// The text in the charset a label names, read as browsers read the label; nullopt when nobody
// knows the label. bytes is moved from only when it is handed back as the text.
std::optional<std::string> decodeAs(const std::string& label, std::string& bytes)
{
    switch (familyOf(label)) {
    case Family::Utf8:
        return decodeUtf8(std::move(bytes));
    case Family::Windows1252:
        return decodeWindows1252(bytes);
    case Family::Other:
        break;
    }
    return decodeWithIconv(iconvName(label), bytes);
}

} // namespace

// The same choices as decodeHtmlText's, up to the check of the bytes.
std::optional<std::size_t> utf8TextStart(std::string_view head)
{
    if (head.starts_with("\xEF\xBB\xBF"))
        return 3;
    if (head.starts_with("\xFF\xFE") || head.starts_with("\xFE\xFF"))
        return std::nullopt;
    const std::string label = declaredCharset(head);
    if (label.empty() || familyOf(label) == Family::Utf8)
        return 0;
    return std::nullopt;
}

std::string declaredCharset(std::string_view bytes)
{
    // A <meta> that names a charset, either as charset="..." or inside
    // content="text/html; charset=...".
    const std::string head = asciiLowercase(bytes.substr(0, DeclarationWindow));
    std::size_t at = 0;
    while ((at = head.find("<meta", at)) != std::string::npos) {
        const std::size_t end = std::min(head.find('>', at), head.size());
        std::size_t name = head.find("charset", at);
        while (name != std::string::npos && name < end) {
            std::size_t i = name + 7;
            while (i < end && isHtmlSpace(head[i]))
                ++i;
            if (i < end && head[i] == '=') {
                ++i;
                while (i < end && (isHtmlSpace(head[i]) || head[i] == '"' || head[i] == '\''))
                    ++i;
                std::size_t stop = i;
                while (stop < end && hasClass(head[stop], LabelByte))
                    ++stop;
                if (stop > i)
                    return head.substr(i, stop - i);
            }
            name = head.find("charset", name + 7);
        }
        at += 5;
    }
    return {};
}

bool isKnownCharset(std::string_view label)
{
    if (!std::all_of(label.begin(), label.end(), [](char c) { return hasClass(c, LabelByte); }))
        return false; // iconv would take "GBK//IGNORE" and change how it converts
    const std::string lower = asciiLowercase(label);
    if (familyOf(lower) != Family::Other)
        return true;
    const iconv_t converter = openConverter(iconvName(lower));
    if (converter == NoConverter)
        return false;
    ::iconv_close(converter);
    return true;
}

std::string decodeHtmlText(std::string bytes, std::string_view legacyCharset)
{
    if (auto text = decodeByteOrderMark(bytes))
        return std::move(*text);
    // A label nobody knows is passed over, as if there were none.
    if (const std::string label = declaredCharset(bytes); !label.empty())
        if (auto text = decodeAs(label, bytes))
            return std::move(*text);
    if (isMostlyUtf8(bytes))
        return decodeUtf8(std::move(bytes));
    if (!legacyCharset.empty())
        if (auto text = decodeAs(asciiLowercase(legacyCharset), bytes))
            return std::move(*text);
    return decodeWindows1252(bytes);
}

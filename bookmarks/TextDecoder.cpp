#include "TextDecoder.h"

#include <iconv.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <optional>

namespace {

constexpr std::size_t DeclarationWindow = 1024;
constexpr std::string_view Replacement = "\xEF\xBF\xBD"; // U+FFFD

// The 32 places where Windows-1252 differs from Latin-1; the five undefined ones stay C1
// controls, as browsers keep them.
constexpr std::array<char16_t, 32> Windows1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// How far the bytes at text[i] go as a well-formed UTF-8 sequence: the length its lead byte calls
// for (0 when the byte leads none) and how many of the bytes there, the lead included, fit it.
// Overlong forms, surrogates and code points past U+10FFFF fit no sequence, as the second byte's
// range for each lead rules them out.
struct Utf8Prefix {
    std::size_t wanted = 0;
    std::size_t matched = 0;
};

Utf8Prefix utf8PrefixAt(std::string_view text, std::size_t i)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, 1};
    Utf8Prefix prefix;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (lead >= 0xC2 && lead <= 0xDF) {
        prefix.wanted = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        prefix.wanted = 3;
        if (lead == 0xE0)
            low = 0xA0;
        if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        prefix.wanted = 4;
        if (lead == 0xF0)
            low = 0x90;
        if (lead == 0xF4)
            high = 0x8F;
    } else {
        return {0, 0};
    }
    const std::size_t available = std::min(prefix.wanted, text.size() - i);
    prefix.matched = 1;
    if (available > 1 && byte(1) >= low && byte(1) <= high)
        for (prefix.matched = 2; prefix.matched < available; ++prefix.matched)
            if (byte(prefix.matched) < 0x80 || byte(prefix.matched) > 0xBF)
                break;
    return prefix;
}

// The length of the well-formed UTF-8 sequence at text[i], or 0 when the bytes there are not one.
std::size_t utf8SequenceLength(std::string_view text, std::size_t i)
{
    const Utf8Prefix prefix = utf8PrefixAt(text, i);
    return prefix.wanted != 0 && prefix.matched == prefix.wanted ? prefix.wanted : 0;
}

// The bytes at text[i], not a well-formed sequence, that one U+FFFD stands for: the longest start
// of a sequence there, or the one byte that starts none, as the WHATWG decoder (and Unicode's
// "maximal subpart" practice) has it.
std::size_t invalidUtf8Length(std::string_view text, std::size_t i)
{
    return std::max<std::size_t>(utf8PrefixAt(text, i).matched, 1);
}

// The length of the run of ASCII bytes at the start of text, in whole blocks of 64: the vector
// registers every x86-64 has test sixteen bytes an instruction, four times fewer steps than words.
std::size_t asciiBlocks(std::string_view text)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    for (; text.size() - i >= 64; i += 64) {
        const auto* at = reinterpret_cast<const __m128i*>(text.data() + i);
        const __m128i any = _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                                         _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
        if (_mm_movemask_epi8(any) != 0)
            break;
    }
#endif
    return i;
}

// Where the first byte that is not well-formed UTF-8 is, or npos. ASCII, the bulk of every export,
// is passed over 64 bytes at a time, then 32, the bytes of four words tested together.
std::size_t firstInvalidUtf8(std::string_view text)
{
    constexpr std::uint64_t HighBits = 0x8080808080808080ULL;
    std::size_t i = 0;
    while (i < text.size()) {
        i += asciiBlocks(text.substr(i));
        while (text.size() - i >= 32) {
            std::uint64_t words[4];
            std::memcpy(words, text.data() + i, sizeof words);
            if (((words[0] | words[1] | words[2] | words[3]) & HighBits) != 0)
                break;
            i += 32;
        }
        if (i == text.size())
            break;
        if (text.size() - i >= 8) {
            std::uint64_t word;
            std::memcpy(&word, text.data() + i, 8);
            if ((word & HighBits) == 0) {
                i += 8;
                continue;
            }
        }
        const std::size_t length = utf8SequenceLength(text, i);
        if (length == 0)
            return i;
        i += length;
    }
    return std::string_view::npos;
}

// Whether the bytes from text[i] to the end are the start of a well-formed sequence that more
// bytes could complete.
bool startsUtf8Sequence(std::string_view text, std::size_t i)
{
    const Utf8Prefix prefix = utf8PrefixAt(text, i);
    return prefix.matched == text.size() - i && prefix.matched < prefix.wanted;
}

// UTF-8 with each invalid sequence replaced by one U+FFFD; valid text is handed back as it is.
std::string decodeUtf8(std::string bytes)
{
    std::size_t bad = firstInvalidUtf8(bytes);
    if (bad == std::string_view::npos)
        return bytes;
    const std::string_view text(bytes);
    std::string out;
    out.reserve(text.size() + text.size() / 8);
    std::size_t i = 0;
    while (bad != std::string_view::npos) {
        out.append(text.substr(i, bad));
        out.append(Replacement);
        i += bad + invalidUtf8Length(text, i + bad);
        bad = firstInvalidUtf8(text.substr(i));
    }
    out.append(text.substr(i));
    return out;
}

// Whether text that declares no charset is taken for UTF-8: it is when its valid multi-byte
// sequences are at least as many as its invalid bytes. A title cut in the middle of a character,
// or one stray byte, leaves the rest of a UTF-8 file as it is; a file written in a single-byte
// charset has its letters above 127 almost never followed by the continuation bytes that would
// make them sequences, and counts many invalid bytes for few or no sequences.
bool isMostlyUtf8(std::string_view text)
{
    std::size_t sequences = 0;
    std::size_t invalid = 0;
    std::size_t i = 0;
    for (;;) {
        const std::size_t bad = firstInvalidUtf8(text.substr(i));
        const std::string_view valid = text.substr(i, bad);
        // In valid UTF-8 each multi-byte sequence has one lead byte, and only leads are >= 0xC0.
        sequences += static_cast<std::size_t>(std::count_if(
            valid.begin(), valid.end(), [](char c) { return static_cast<unsigned char>(c) >= 0xC0; }));
        if (bad == std::string_view::npos)
            return sequences >= invalid;
        const std::size_t length = invalidUtf8Length(text, i + bad);
        invalid += length;
        i += bad + length;
    }
}

std::string decodeWindows1252(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (const char c : bytes) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80)
            out += c;
        else
            appendUtf8(out, byte < 0xA0 ? Windows1252High[byte - 0x80] : byte);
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
            out.resize(std::max(out.size(), used + Replacement.size() + inLeft * 2 + 16));
            std::memcpy(out.data() + used, Replacement.data(), Replacement.size());
            used += Replacement.size();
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

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

bool isLabelChar(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
           c == '_' || c == ':' || c == '-';
}

std::string lowerCase(std::string_view text)
{
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; });
    return lower;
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

void appendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::size_t wholeUtf8Prefix(std::string_view piece)
{
    const std::size_t bad = firstInvalidUtf8(piece);
    if (bad == std::string_view::npos)
        return piece.size();
    return startsUtf8Sequence(piece, bad) ? bad : std::string_view::npos;
}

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
    const std::string head = lowerCase(bytes.substr(0, DeclarationWindow));
    std::size_t at = 0;
    while ((at = head.find("<meta", at)) != std::string::npos) {
        const std::size_t end = std::min(head.find('>', at), head.size());
        std::size_t name = head.find("charset", at);
        while (name != std::string::npos && name < end) {
            std::size_t i = name + 7;
            while (i < end && isSpace(head[i]))
                ++i;
            if (i < end && head[i] == '=') {
                ++i;
                while (i < end && (isSpace(head[i]) || head[i] == '"' || head[i] == '\''))
                    ++i;
                std::size_t stop = i;
                while (stop < end && isLabelChar(head[stop]))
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
    if (!std::all_of(label.begin(), label.end(), isLabelChar))
        return false; // iconv would take "GBK//IGNORE" and change how it converts
    const std::string lower = lowerCase(label);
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
        if (auto text = decodeAs(lowerCase(legacyCharset), bytes))
            return std::move(*text);
    return decodeWindows1252(bytes);
}

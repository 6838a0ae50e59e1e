// The program's one text decoder: which charset a file is read in, and what becomes of bytes
// that do not fit it.
#include "TextDecoder.h"

#include "Fixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// The result is pure ASCII and decodes to itself in the charsets used here, so the tests put the
// same head before the input and the expected text.
std::string metaCharset(const std::string& label)
{
    return "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=" + label + "\">\n";
}

struct DecodeRow {
    const char* name;
    std::string bytes;
    std::string text; // expected UTF-8, after the head that bytes starts with
    // Unset in the rows of the first test, which does not read it. The legacy charset test passes
    // it to decodeHtmlText as the second argument.
    std::string head = {};
};

// The word before each colon names what decides: a byte order mark comes first, then a known
// label, then a guess from the bytes, and Windows-1252 is the last resort. An unknown label counts
// as none. The guess weighs whole multi-byte characters against bad bytes: one of each is still
// UTF-8, while one character beside two bad bytes is Windows-1252.
TEST(TextDecoder, PicksTheCharsetABrowserWould)
{
    const std::string latin = metaCharset("ISO-8859-1");
    // Some literals are split because a \x escape takes every hex digit that follows, so the c of
    // "caf" would join the byte before it. Inputs with NUL bytes carry an explicit length, or they
    // would end at the first NUL: the UTF-16LE row is the 2-byte mark and three 2-byte units, 8 in
    // all. The rows for labels read as a superset use bytes only the larger set has, such as 0x80
    // for the euro sign or 81 40 in GBK.
    const DecodeRow rows[] = {
        {"nominal: plain ASCII", "<A HREF=\"x\">Plain</A>", "<A HREF=\"x\">Plain</A>"},
        {"nominal: valid UTF-8, no label", "caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"mark: UTF-8 mark removed",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         "caf\xC3\xA9"},
        {"mark: UTF-8 mark wins over a Latin-1 label", "\xEF\xBB\xBF" + latin + "\xC3\xA9",
         latin + "\xC3\xA9"},
        {"mark: UTF-16LE",
         std::string("\xFF\xFE"
                     "A\0\xE9\0\xAC\x20",
                     8),
         "A\xC3\xA9\xE2\x82\xAC"},
        {"mark: UTF-16BE", std::string("\xFE\xFF\0A\0\xE9", 6), "A\xC3\xA9"},
        {"mark: invalid bytes after a UTF-8 mark become U+FFFD",
         "\xEF\xBB\xBF"
         "a\xFF"
         "b",
         "a\xEF\xBF\xBD"
         "b"},
        {"label: ISO-8859-1 read as Windows-1252", latin + "\x80 \xE9", latin + "\xE2\x82\xAC \xC3\xA9"},
        {"label: windows-1252 in single quotes", "<meta charset='windows-1252'>\x93q\x94",
         "<meta charset='windows-1252'>\xE2\x80\x9Cq\xE2\x80\x9D"},
        {"label: GBK through iconv", metaCharset("gbk") + "\xD6\xD0\xCE\xC4",
         metaCharset("gbk") + "\xE4\xB8\xAD\xE6\x96\x87"},
        {"label: GB2312 read as GBK", metaCharset("gb2312") + "\x81\x40",
         metaCharset("gb2312") + "\xE4\xB8\x82"},
        {"label: Shift_JIS through iconv", metaCharset("Shift_JIS") + "\x93\xFA\x96\x7B",
         metaCharset("Shift_JIS") + "\xE6\x97\xA5\xE6\x9C\xAC"},
        {"label: Mac Roman", metaCharset("x-mac-roman") + "\x8E\xA5",
         metaCharset("x-mac-roman") + "\xC3\xA9\xE2\x80\xA2"},
        {"label: bytes the charset forbids become U+FFFD",
         metaCharset("shift_jis") + "a\xFF"
                                    "b",
         metaCharset("shift_jis") + "a\xEF\xBF\xBD"
                                    "b"},
        {"label: a truncated sequence at the end becomes U+FFFD", metaCharset("gbk") + "a\xD6",
         metaCharset("gbk") + "a\xEF\xBF\xBD"},
        {"label: a UTF-8 label holds on bytes that are not UTF-8", metaCharset("utf-8") + "caf\xE9",
         metaCharset("utf-8") + "caf\xEF\xBF\xBD"},
        {"label: one bad byte in a file declared UTF-8 leaves the rest as it is",
         metaCharset("UTF-8") + "caf\xC3\xA9 bad\xFF", metaCharset("UTF-8") + "caf\xC3\xA9 bad\xEF\xBF\xBD"},
        {"label: unknown label, valid UTF-8", metaCharset("x-no-such-set") + "\xC3\xA9",
         metaCharset("x-no-such-set") + "\xC3\xA9"},
        {"label: unknown label, not UTF-8", metaCharset("x-no-such-set") + "\xE9",
         metaCharset("x-no-such-set") + "\xC3\xA9"},
        {"label: UTF-16 without a mark read as UTF-8", metaCharset("utf-16") + "\xC3\xA9",
         metaCharset("utf-16") + "\xC3\xA9"},
        {"guess: no label, one bad byte beside one character is UTF-8", "caf\xC3\xA9 bad\xFF",
         "caf\xC3\xA9 bad\xEF\xBF\xBD"},
        {"guess: no label, a character cut in the middle among whole ones is UTF-8",
         "\xE4\xB8\xAD\xE6\x96\x87 \xE4\xB9</A>", "\xE4\xB8\xAD\xE6\x96\x87 \xEF\xBF\xBD</A>"},
        {"guess: more bad bytes than characters is Windows-1252", "\xC3\xA9 \xE9\xE8",
         "\xC3\x83\xC2\xA9 \xC3\xA9\xC3\xA8"},
        {"fallback: not UTF-8, no label: Windows-1252", "caf\xE9 \x80", "caf\xC3\xA9 \xE2\x82\xAC"},
        {"fallback: overlong UTF-8 is no UTF-8", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
        {"fallback: a UTF-8 surrogate is no UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xE2\x82\xAC"},
        {"fallback: undefined Windows-1252 bytes stay C1 controls", "\x81\xE9", "\xC2\x81\xC3\xA9"},
        {"robustness: NUL bytes kept", std::string("a\0b", 3), std::string("a\0b", 3)},
        {"robustness: empty", "", ""},
    };
    // Called without a legacy charset, so undeclared bytes that are not UTF-8 end in Windows-1252.
    for (const DecodeRow& row : rows)
        EXPECT_EQ(decodeHtmlText(row.bytes), row.text) << row.name;
}

// Each invalid sequence is one U+FFFD: the longest start of a sequence there, or one byte that
// starts none, as the WHATWG decoder replaces them. The rows hold after a UTF-8 label and after a
// UTF-8 mark alike.
TEST(TextDecoder, ReplacesEachInvalidUtf8SequenceAsBrowsersDo)
{
    const std::string fffd = "\xEF\xBF\xBD";
    struct Row {
        const char* name;
        std::string bytes;
        std::string text;
    };
    // The allowed range of the second byte depends on the first. After ED it ends at 9F, so in ED
    // A0 80 the ED stands alone and A0 and 80 start nothing: three replacements. E2 82 is a proper
    // start, so cut short it gives just one. The byte that breaks a sequence is read again, which
    // keeps the A, and the whole character after a cut one.
    const Row rows[] = {
        {"a sequence cut short by ASCII is one replacement",
         "\xE2\x82"
         "A",
         fffd + "A"},
        {"a four-byte sequence cut by the end is one replacement", "a\xF0\x9F\x98", "a" + fffd},
        {"a lone continuation byte",
         "\x80"
         "a",
         fffd + "a"},
        {"an overlong form: two bytes that start nothing", "\xC0\xAF", fffd + fffd},
        {"an overlong three-byte form: its second byte is out of range", "\xE0\x80\x80", fffd + fffd + fffd},
        {"a surrogate: its second byte is out of range", "\xED\xA0\x80", fffd + fffd + fffd},
        {"past U+10FFFF", "\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},
        {"a byte no sequence starts with",
         "\xF8"
         "a",
         fffd + "a"},
        {"a valid character right after a cut one is kept", "\xE4\xB8\xE4\xB8\xAD", fffd + "\xE4\xB8\xAD"},
    };
    // Both heads settle the charset as UTF-8. Without one, C0 AF would fall back to Windows-1252
    // and give two letters instead of two replacements.
    for (const std::string& head : {metaCharset("utf-8"), std::string("\xEF\xBB\xBF")}) {
        // The mark is removed by decoding, while the meta line stays in the text.
        const std::string shownHead = head.starts_with("\xEF") ? "" : head;
        for (const Row& row : rows)
            EXPECT_EQ(decodeHtmlText(head + row.bytes), shownHead + row.text)
                << row.name << " after " << head;
    }
}

// The converter's --from-charset: a charset for the files that declare none and are not UTF-8.
TEST(TextDecoder, ALegacyCharsetReadsOnlyUndeclaredFilesThatAreNotUtf8)
{
    // The last field is the legacy charset offered, not a head. It is used only when mark,
    // declaration and UTF-8 have all failed to decide: D6 D0 is one character as undeclared GBK,
    // but two letters once the file declares windows-1252.
    const DecodeRow rows[] = {
        {"undeclared GBK", "\xD6\xD0\xCE\xC4", "\xE4\xB8\xAD\xE6\x96\x87", "GBK"},
        {"undeclared Shift_JIS, label in any case", "\x93\xFA\x96\x7B", "\xE6\x97\xA5\xE6\x9C\xAC",
         "shift_JIS"},
        {"a label read as its superset", "\x81\x40", "\xE4\xB8\x82", "gb2312"},
        {"a declared charset wins", "<meta charset=\"windows-1252\">\xD6\xD0",
         "<meta charset=\"windows-1252\">\xC3\x96\xC3\x90", "GBK"},
        {"UTF-8 stays UTF-8", "\xE4\xB8\xAD", "\xE4\xB8\xAD", "GBK"},
        {"a mark wins", "\xEF\xBB\xBF\xE4\xB8\xAD", "\xE4\xB8\xAD", "GBK"},
        {"a label nobody knows leaves Windows-1252", "caf\xE9", "caf\xC3\xA9", "x-no-such-set"},
    };
    for (const DecodeRow& row : rows)
        EXPECT_EQ(decodeHtmlText(row.bytes, row.head), row.text) << row.name;
}

TEST(TextDecoder, KnowsTheLabelsItCanRead)
{
    // Labels match in any letter case.
    for (const char* label : {"GBK", "shift_jis", "Windows-1252", "latin1", "UTF-8", "x-mac-roman", "koi8-r"})
        EXPECT_TRUE(isKnownCharset(label)) << label;
    // The suffix //IGNORE is iconv's own syntax for dropping what it cannot convert. Accepted as a
    // label, it would let bytes vanish where the decoder has to show U+FFFD.
    for (const char* label : {"", "x-no-such-set", "utf-9", "GBK//IGNORE"})
        EXPECT_FALSE(isKnownCharset(label)) << label;
}

TEST(TextDecoder, ReadsTheDeclarationOnlyInTheFirstKilobyte)
{
    // 1100 spaces push the whole meta line past the first 1024 bytes. The padding and that line
    // are ASCII and keep their length when decoded, so the substr below leaves just the text of
    // the last two bytes. They come out as two Windows-1252 letters, where GBK would give one
    // character.
    const std::string padding(1100, ' ');
    EXPECT_EQ(declaredCharset(padding + metaCharset("gbk")), "");
    // The label comes back in lower case, whatever the file wrote, and an empty string means that
    // nothing was declared.
    EXPECT_EQ(declaredCharset("<!DOCTYPE x>\n" + metaCharset("GBK")), "gbk");
    EXPECT_EQ(declaredCharset("<meta charset = \"UTF-8\" />"), "utf-8");
    EXPECT_EQ(declaredCharset("<p>charset=gbk</p>"), "") << "only a meta declares";
    // Past the window, Windows-1252 bytes fall back as if nothing were declared.
    EXPECT_EQ(
        decodeHtmlText(padding + metaCharset("gbk") + "\xD6\xD0").substr(1100 + metaCharset("gbk").size()),
        "\xC3\x96\xC3\x90");
}

// Every real export comes out as valid text; the two that declare a charset other than UTF-8
// and Windows-1252 show their own letters.
TEST(TextDecoder, RealExportsComeOutReadable)
{
    const std::filesystem::path folder = fixturesDir();
    if (!std::filesystem::is_directory(folder))
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    // Opened as binary so that the decoder gets the bytes unchanged. A file that cannot be opened
    // reads as empty, so the searches for known words below fail if their export is absent.
    const auto read = [&](const char* name) {
        std::ifstream in(folder / name, std::ios::binary);
        std::ostringstream bytes;
        bytes << in.rdbuf();
        return decodeHtmlText(bytes.str());
    };
    EXPECT_NE(read("firefox_zhCN_2017_hrrun.html").find("\xE4\xB9\xA6\xE7\xAD\xBE"), std::string::npos)
        << "the Chinese word for bookmarks";
    // The same title in the Mac Roman export and in the one labelled with the Mac's system script.
    const std::string truncated = "Checking,\xC3\xA4</A>";
    // Mac Roman stores this letter as 0x8A, which Windows-1252 turns into another letter without
    // any replacement character. Only a search for the right text can tell the two apart.
    EXPECT_NE(read("ie4mac_favorites_macroman.html").find(truncated), std::string::npos);
    EXPECT_NE(read("icab_hotlist_macsystem.html").find(truncated), std::string::npos);
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        if (entry.path().extension() == ".tsv")
            continue;
        // The temporary path lives until the end of this statement, so the pointer stays valid for
        // the whole call.
        const std::string text = read(entry.path().filename().c_str());
        // U+FFFD marks bytes that the chosen charset could not read. Windows-1252 accepts every
        // byte, so a wrong fallback to it passes here, and the searches above cover that for their
        // files.
        EXPECT_EQ(text.find("\xEF\xBF\xBD"), std::string::npos) << entry.path().filename();
    }
}

} // namespace

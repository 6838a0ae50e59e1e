/*
 * Checks how the bytes of an HTML file become text. DecodeHtmlBytes has to choose an encoding from
 * the byte-order mark, the declared charset and the bytes themselves, while DecodeWindows1252 maps
 * single bytes by a fixed table. The rows give raw bytes and the exact text expected, with any
 * meta tag kept in it.
 */
#include "HtmlText.h"

#include <gtest/gtest.h>

namespace {

TEST(DecodeHtmlBytesTest, ShowsTextInItsRealEncoding)
{
    struct Row {
        const char* what;
        QByteArray bytes;
        QString text;
    };
    const QString cafe = QStringLiteral("caf\u00e9");
    // A byte-order mark wins over a declaration, and a declaration over a guess: C3 A9 is valid
    // UTF-8 for one character, yet gives two when windows-1252 is declared. A lone E9 is not valid
    // UTF-8, so it is read as Windows-1252 even where UTF-8 is declared. The UTF-16 row passes its
    // length, 2 + 4 * 2 = 10, because its zero bytes would otherwise end the string.
    const Row rows[] = {
        {"nominal: undeclared valid UTF-8", "caf\xC3\xA9", cafe},
        {"nominal: undeclared and not UTF-8 is Windows-1252", "caf\xE9 \x93q\x94 \x80",
         QStringLiteral("caf\u00e9 \u201cq\u201d \u20ac")},
        {"nominal: UTF-8 byte-order mark",
         "\xEF\xBB\xBF"
         "caf\xC3\xA9",
         cafe},
        {"nominal: UTF-16LE byte-order mark",
         QByteArray("\xFF\xFE"
                    "c\0a\0f\0\xE9\0",
                    10),
         cafe},
        {"nominal: byte-order mark beats a declaration",
         "\xEF\xBB\xBF<meta charset=\"windows-1252\">\xC3\xA9",
         QStringLiteral("<meta charset=\"windows-1252\">\u00e9")},
        {"nominal: declared windows-1252", "<META CONTENT=\"text/html; charset=windows-1252\">\xC3\xA9",
         QStringLiteral("<META CONTENT=\"text/html; charset=windows-1252\">\u00c3\u00a9")},
        {"nominal: declared ISO-8859-1 is read as Windows-1252", "<meta charset=ISO-8859-1>\x93",
         QStringLiteral("<meta charset=ISO-8859-1>\u201c")},
        {"nominal: declared UTF-8", "<meta charset=\"utf-8\">caf\xC3\xA9",
         QStringLiteral("<meta charset=\"utf-8\">") + cafe},
        {"robustness: declared UTF-8 but not UTF-8", "<meta charset=\"UTF-8\">caf\xE9",
         QStringLiteral("<meta charset=\"UTF-8\">") + cafe},
        {"robustness: unknown charset falls back to the bytes", "<meta charset=\"no-such\">caf\xC3\xA9",
         QStringLiteral("<meta charset=\"no-such\">") + cafe},
        {"robustness: empty", QByteArray(), QString()},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecodeHtmlBytes(row.bytes), row.text) << row.what;
}

TEST(DecodeWindows1252Test, MapsTheWholeHighHalf)
{
    struct Row {
        const char* what;
        unsigned char byte;
        char16_t character;
    };
    // Windows-1252 differs from Latin-1 only in 0x80 to 0x9F, where most of these rows lie. From
    // 0xA0 up, and in ASCII, the byte value is the character's code.
    const Row rows[] = {
        {"euro sign", 0x80, 0x20AC},         {"undefined stays a control", 0x81, 0x0081},
        {"left double quote", 0x93, 0x201C}, {"trade mark", 0x99, 0x2122},
        {"y with diaeresis", 0x9F, 0x0178},  {"no-break space", 0xA0, 0x00A0},
        {"e acute", 0xE9, 0x00E9},           {"ASCII", 'A', u'A'},
    };
    for (const Row& row : rows)
        EXPECT_EQ(DecodeWindows1252(QByteArray(1, static_cast<char>(row.byte))),
                  QString(QChar(row.character)))
            << row.what;
}

} // namespace

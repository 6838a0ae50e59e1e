// Old exports, written in Windows-1252: the view once had its own decoder, and these are the
// cases it was tested on that the decoder's own table leaves out.
#include "TextDecoder.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(OldExportText, ADeclaredWindows1252WinsOverBytesThatLookLikeUtf8)
{
    const std::string head = "<META CONTENT=\"text/html; charset=windows-1252\">";
    EXPECT_EQ(decodeHtmlText(head + "\xC3\xA9"), head + "\xC3\x83\xC2\xA9");
}

TEST(OldExportText, MapsTheEdgesOfTheWindows1252Half)
{
    struct Row {
        const char* what;
        char byte;
        std::string text;
    };
    const Row rows[] = {
        {"trade mark", '\x99', "\xE2\x84\xA2"},
        {"last of the table: Y with diaeresis", '\x9F', "\xC5\xB8"},
        {"first past the table: no-break space", '\xA0', "\xC2\xA0"},
        {"last byte: y with diaeresis", '\xFF', "\xC3\xBF"},
    };
    // The e acute keeps the text from being valid UTF-8 whatever the byte is.
    for (const Row& row : rows)
        EXPECT_EQ(decodeHtmlText(std::string("\xE9") + row.byte), "\xC3\xA9" + row.text) << row.what;
}

} // namespace

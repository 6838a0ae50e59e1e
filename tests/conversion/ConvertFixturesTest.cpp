// Whole real browser exports, as written (LF line ends) and turned into CR LF and CR-only
// variants, convert line by line as the rule says.
#include "AnchorReadBack.h"
#include "Conversion.h"
#include "Fixtures.h"
#include "RowNames.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Lines = std::vector<std::string>;

std::vector<fs::path> fixtureFiles()
{
    std::vector<fs::path> files;
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(fixturesDir(), error)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".htm" || ext == ".html")
            files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
}

Lines splitOnLf(const std::string& bytes)
{
    Lines lines;
    std::size_t start = 0;
    while (start < bytes.size()) {
        const std::size_t lf = std::min(bytes.find('\n', start), bytes.size());
        lines.push_back(bytes.substr(start, lf - start));
        start = lf + 1;
    }
    return lines;
}

std::string replaceLf(const std::string& bytes, const std::string& lineEnd)
{
    std::string out;
    for (char c : bytes)
        out += c == '\n' ? lineEnd : std::string(1, c);
    return out;
}

Lines convert(const std::string& fileName, UrlStyle style, bool removeDates)
{
    LineList list;
    ConvertBookmarkFile(fileName, style, removeDates, list);
    return Lines(list.begin(), list.end());
}

// The target of a plain bookmark anchor, `<A ... HREF="target" ...>title</A>`, or "" for other
// lines.
std::string quotedTarget(const std::string& line)
{
    const std::size_t href = line.find("HREF=\"");
    if (href == std::string::npos || line.find("<A ") > href || line.find("</A>") == std::string::npos)
        return "";
    const std::size_t start = href + 6;
    const std::size_t end = line.find('"', start);
    const std::string target = line.substr(start, end - start);
    return target.find_first_of(" >") == std::string::npos ? target : "";
}

// The converted line is exact for a target that holds no markup bytes; one that does is written
// with references, and is checked as a browser reads it: the link's text is its old text with
// the href's value after it, and no element came in with it.
void expectTargetShown(const std::string& line, const std::string& converted, const std::string& target,
                       const std::string& exact, const std::string& open, const std::string& close)
{
    if (target.find_first_of("<>&") == std::string::npos) {
        EXPECT_EQ(converted, exact);
        return;
    }
    const AnchorReadBack before = readAnchor(line);
    const AnchorReadBack after = readAnchor(converted);
    ASSERT_TRUE(after.found) << converted;
    EXPECT_EQ(after.text, before.text + open + before.href + close) << converted;
    EXPECT_EQ(after.elements, before.elements) << converted;
}

class FixtureTest : public testing::TestWithParam<fs::path>
{
protected:
    void SetUp() override
    {
        if (GetParam().empty())
            GTEST_SKIP() << missingFixtures("real bookmark exports (*.htm, *.html)");
        original = readFile(GetParam().string());
        lines = splitOnLf(original);
    }
    TempDir dir;
    std::string original;
    Lines lines;
};

TEST_P(FixtureTest, LfCrLfAndCrVariantsGiveTheSameLines)
{
    const Lines fromLf = convert(GetParam().string(), UrlStyle::Dash, true);
    ASSERT_EQ(fromLf.size(), lines.size());
    for (const auto& [name, lineEnd] : {std::pair{"crlf.htm", "\r\n"}, std::pair{"cr.htm", "\r"}}) {
        writeFile(dir.file(name), replaceLf(original, lineEnd));
        EXPECT_EQ(convert(dir.file(name), UrlStyle::Dash, true), fromLf) << name;
    }
}

TEST_P(FixtureTest, EveryBookmarkGetsItsTargetBeforeTheClosingTag)
{
    const Lines converted = convert(GetParam().string(), UrlStyle::Paren, false);
    ASSERT_EQ(converted.size(), lines.size());
    int bookmarks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string target = quotedTarget(lines[i]);
        if (target.empty()) {
            // Only what a HREF brings is ever added; nothing is lost.
            EXPECT_GE(converted[i].size(), lines[i].size()) << "line " << i + 1;
            continue;
        }
        ++bookmarks;
        const std::size_t close = lines[i].find("</A>");
        SCOPED_TRACE("line " + std::to_string(i + 1));
        expectTargetShown(lines[i], converted[i], target,
                          lines[i].substr(0, close) + " (" + target + ")" + lines[i].substr(close), " (",
                          ")");
    }
    EXPECT_GT(bookmarks, 0) << "no bookmark line found in the fixture";
}

TEST_P(FixtureTest, RemovingDatesLeavesAnchorsWithTheirHrefAlone)
{
    const Lines converted = convert(GetParam().string(), UrlStyle::Dash, true);
    ASSERT_EQ(converted.size(), lines.size());
    int bookmarks = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string target = quotedTarget(lines[i]);
        const std::size_t anchor = lines[i].find("<A HREF=\"");
        const std::size_t date = lines[i].find(" ADD_DATE=\"");
        const std::size_t quoteBracket = lines[i].find("\">");
        // Bookmarks written with their dates right after the HREF value and a quote-bracket
        // pair closing the tag.
        if (target.empty() || anchor == std::string::npos || date != anchor + 9 + target.size() + 1 ||
            quoteBracket == std::string::npos || date > quoteBracket)
            continue;
        ++bookmarks;
        const std::string head = lines[i].substr(0, anchor) + "<A HREF=\"" + target + "\">";
        const std::size_t close = lines[i].find("</A>");
        const std::string title = lines[i].substr(quoteBracket + 2, close - quoteBracket - 2);
        SCOPED_TRACE("line " + std::to_string(i + 1));
        expectTargetShown(lines[i], converted[i], target, head + title + " - " + target + "</A>", " - ", "");
    }
    RecordProperty("bookmarks with dates", bookmarks);
}

std::vector<fs::path> fixturesOrPlaceholder()
{
    std::vector<fs::path> files = fixtureFiles();
    if (files.empty())
        files.push_back({}); // keeps the suite alive so that it can say why it skipped
    return files;
}

INSTANTIATE_TEST_SUITE_P(Real, FixtureTest, testing::ValuesIn(fixturesOrPlaceholder()), [](const auto& info) {
    std::string name = info.param.stem().string();
    if (name.empty())
        return std::string("no_fixtures");
    return testName(name);
});

} // namespace

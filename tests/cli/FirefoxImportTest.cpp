// A real browser's import: Debian's Firefox ESR imports each real export, and our netscape file of
// it, each into a throw-away profile with no network, and the two places databases hold the same
// folders, titles, URLs, tags and keywords. Skipped when firefox-esr is not installed.
#include "FirefoxImport.h"
#include "ConverterRun.h"
#include "ExportFiles.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Firefox keeps a title's runs of whitespace, which a browser shows as one space; the tree keeps
// titles as shown, so runs of whitespace compare as one space.
std::string collapsedWhitespace(std::string_view row)
{
    std::string collapsed;
    bool space = false;
    for (const char c : row) {
        if (c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f') {
            space = true;
            continue;
        }
        if (space && !collapsed.empty() && collapsed.back() != '\x1F' && c != '\x1F')
            collapsed += ' ';
        space = false;
        collapsed += c;
    }
    return collapsed;
}

// Firefox reads a file that declares no charset as UTF-8, and imports U+FFFD for each byte that
// is none; our reader decodes the legacy charset there. So a run of U+FFFD in Firefox's import of
// the original stands for whatever characters ours has in its place.
bool sameEntry(const std::string& ours, const std::string& original)
{
    const std::string a = collapsedWhitespace(ours), b = collapsedWhitespace(original);
    constexpr std::string_view Replacement = "\xEF\xBF\xBD";
    if (b.find(Replacement) == std::string::npos)
        return a == b;
    std::string pattern;
    for (std::size_t at = 0; at < b.size();) {
        if (std::string_view(b).substr(at).starts_with(Replacement)) {
            while (std::string_view(b).substr(at).starts_with(Replacement))
                at += Replacement.size();
            pattern += "[^\x1F]+";
            continue;
        }
        if (std::string_view("\\^$.|?*+()[]{}").find(b[at]) != std::string_view::npos)
            pattern += '\\';
        pattern += b[at++];
    }
    return std::regex_match(a, std::regex(pattern));
}

std::vector<std::string> rowsOf(const Import& import)
{
    std::vector<std::string> rows;
    for (const PlacesEntry& entry : import.entries)
        rows.push_back(entry.row);
    return rows;
}

TEST(FirefoxImport, ourNetscapeFileImportsAsTheOriginal)
{
    const std::optional<fs::path> firefox = firefoxProgram();
    if (!firefox)
        GTEST_SKIP() << missingFirefox();
    const std::vector<fs::path> fixtures = fixtureFiles();
    if (fixtures.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");

    TempDir dir;
    // Job 2i imports fixture i, job 2i+1 our file of it.
    std::vector<fs::path> files;
    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        const fs::path ours = dir.path() / ("ours-" + std::to_string(i) + ".html");
        const ProgramResult converted =
            runConverter({"-f", "netscape", "-o", ours.string(), fixtures[i].string()});
        ASSERT_EQ(converted.exitCode, 0) << fixtures[i] << ": " << converted.err;
        files.push_back(fixtures[i]);
        files.push_back(ours);
    }
    const std::vector<Import> imports = importEachIntoFirefox(*firefox, dir.path(), files);

    for (std::size_t i = 0; i < fixtures.size(); ++i) {
        SCOPED_TRACE(fixtures[i].filename().string());
        ASSERT_EQ(imports[2 * i].error, "");
        ASSERT_EQ(imports[2 * i + 1].error, "");
        const std::vector<std::string> original = rowsOf(imports[2 * i]);
        const std::vector<std::string> ours = rowsOf(imports[2 * i + 1]);
        // The five roots and at least one entry of the file.
        EXPECT_GT(original.size(), 5u);
        EXPECT_EQ(ours.size(), original.size());
        // The first entry that differs, rather than two whole lists.
        const auto [oursAt, originalAt] =
            std::mismatch(ours.begin(), ours.end(), original.begin(), original.end(), sameEntry);
        if (oursAt != ours.end() || originalAt != original.end())
            ADD_FAILURE() << "entry " << (oursAt - ours.begin())
                          << " differs:\n  ours:     " << (oursAt == ours.end() ? "(none)" : *oursAt)
                          << "\n  original: " << (originalAt == original.end() ? "(none)" : *originalAt);
    }
}

} // namespace

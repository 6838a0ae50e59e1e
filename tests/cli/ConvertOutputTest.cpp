// What orvilane-convert writes: html byte for byte as the window saves it, the same output whether
// the input is named or comes on standard input, one file per input in a folder, the html line
// limit, --stats, --folder, --unique, --bom and the dates.
#include "Conversion.h"
#include "ConverterRun.h"
#include "CsvReader.h"
#include "Fixtures.h"
#include "SampleBookmarks.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Looks at one folder level only, and the extension match is case-sensitive, so "A.HTML" would be
// passed over. Directory iteration has no fixed order; sorting makes exports.front() the same file
// on each run. A missing fixtures folder gives an empty list, which the callers turn into a skip
// rather than a failure.
std::vector<std::string> realExports()
{
    std::vector<std::string> files;
    if (!fs::is_directory(fixturesDir()))
        return files;
    for (const auto& entry : fs::directory_iterator(fixturesDir())) {
        const std::string extension = entry.path().extension().string();
        if (extension == ".html" || extension == ".htm")
            files.push_back(entry.path().string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

// What the window's Save As writes for the file: ConvertBookmarkFile, then SaveConvertedLines.
std::string savedByTheWindow(const std::string& input, UrlStyle style, bool removeDates, const TempDir& dir)
{
    // This runs the conversion inside the test process, not through the command line program, so
    // the two results come by separate routes. The saved file is read back as bytes instead of
    // comparing the line list, because line ends and the end of the file must match too.
    LineList lines;
    ConvertBookmarkFile(input, style, removeDates, lines);
    const std::string saved = dir.file("saved-by-the-window.html");
    SaveConvertedLines(lines, saved);
    return readFile(saved);
}

// Splits on '\n' and drops one trailing '\r', so "a\r\nb\n" gives {"a", "b"}: the last line end
// adds no empty entry, while blank lines in between are kept. Tests can therefore count entries as
// written lines; empty text gives none.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// One command line and the conversion settings it must amount to. The arguments go to the program,
// while style and removeDates go to savedByTheWindow, so the two halves of a row have to be kept
// in step by hand.
struct HtmlRow {
    const char* name;
    std::vector<std::string> arguments;
    UrlStyle style;
    bool removeDates;
};

TEST(ConvertOutput, HtmlIsTheBytesTheWindowsSaveAsWrites)
{
    const HtmlRow rows[] = {
        {"default: dash, dates kept", {}, UrlStyle::Dash, false},
        {"paren, dates removed", {"-s", "paren", "-d"}, UrlStyle::Paren, true},
        {"html and dash named", {"--format=html", "--style", "dash"}, UrlStyle::Dash, false},
    };
    const std::vector<std::string> exports = realExports();
    // Skipping returns from the test here, so a checkout without the exports shows as skipped
    // instead of passing with nothing compared.
    if (exports.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    for (const std::string& input : exports) {
        for (const HtmlRow& row : rows) {
            // A fresh folder for each pair of input and row, so the saved and converted files of
            // an earlier pair cannot be mistaken for this one's.
            TempDir dir;
            const std::string expected = savedByTheWindow(input, row.style, row.removeDates, dir);
            const std::string where = std::string(row.name) + ", " + fs::path(input).filename().string();

            // The lambda is called on the spot to build the list from a copy of the row's
            // arguments. Appending to row.arguments itself is impossible, as the rows are const
            // and shared by all the inputs.
            const ProgramResult toStdout = runConverter([&] {
                auto arguments = row.arguments;
                arguments.push_back(input);
                return arguments;
            }());
            EXPECT_EQ(toStdout.exitCode, 0) << where << ": " << toStdout.err;
            // The comparison sits inside EXPECT_TRUE so that a mismatch prints the short message;
            // EXPECT_EQ would dump both whole exports into the log.
            EXPECT_TRUE(toStdout.out == expected) << where << ": standard output differs";

            const std::string output = dir.file("converted.html");
            std::vector<std::string> arguments = row.arguments;
            arguments.insert(arguments.end(), {"-o", output, input});
            const ProgramResult toFile = runConverter(arguments);
            EXPECT_EQ(toFile.exitCode, 0) << where << ": " << toFile.err;
            // With -o the converted text must go to the file alone, so standard output has to stay
            // empty.
            EXPECT_EQ(toFile.out, "") << where;
            EXPECT_TRUE(readFile(output) == expected) << where << ": the -o file differs";
        }
    }
}

// The two flags are independent. The first, piped, chooses between bytes fed through a pipe and a
// file opened as standard input; dash chooses between an explicit "-" and no FILE argument at all.
// Together the rows reach all four combinations.
struct StandardInputRow {
    const char* name;
    std::vector<std::string> arguments; // the input itself is added: its name, or "-", or nothing
    bool piped;
    bool dash;
};

// Each row is run twice with the same options, first with the file named and then through standard
// input, and the named run serves as the expected result. Nothing here says what the right output
// is; HtmlIsTheBytesTheWindowsSaveAsWrites pins that for html.
TEST(ConvertOutput, StandardInputGivesWhatTheNamedFileGives)
{
    const std::vector<std::string> exports = realExports();
    if (exports.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    const std::string input = exports.front();
    const StandardInputRow rows[] = {
        {"html, no FILE, a redirected file", {}, false, false},
        {"html, \"-\", a pipe", {}, true, true},
        {"html, no FILE, a pipe", {"-s", "paren", "-d"}, true, false},
        {"html with --stats, a pipe read twice", {"--stats"}, true, false},
        {"json, \"-\", a redirected file", {"-f", "json"}, false, true},
        {"csv with --stats, a pipe", {"-f", "csv", "--stats"}, true, true},
    };
    for (const StandardInputRow& row : rows) {
        std::vector<std::string> named = row.arguments;
        named.push_back(input);
        const ProgramResult expected = runConverter(named);
        // If the named run fails there is nothing to compare with, so the assertion ends the test
        // and the rows after it are not run.
        ASSERT_EQ(expected.exitCode, 0) << row.name << ": " << expected.err;

        std::vector<std::string> arguments = row.arguments;
        if (row.dash)
            arguments.push_back("-");
        // Only one of the two members is set per row: pipedInput takes the contents of the file,
        // input takes its path.
        ProgramStreams streams;
        if (row.piped)
            streams.pipedInput = readFile(input);
        else
            streams.input = input;
        const ProgramResult run = runConverter(arguments, streams);
        EXPECT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
        EXPECT_TRUE(run.out == expected.out) << row.name << ": output differs";
        // For the --stats rows this compares the counts line as well, so a single input must give
        // the same line whether it was named or not, with no file name in it. For the other rows
        // it compares whatever messages the two runs gave.
        EXPECT_EQ(run.err, expected.err) << row.name;
    }
}

TEST(ConvertOutput, StandardInputIntoAFile)
{
    const std::vector<std::string> exports = realExports();
    if (exports.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    TempDir dir;
    const std::string input = exports.front();
    const std::string output = dir.file("from-a-pipe.html");
    ProgramStreams streams;
    streams.pipedInput = readFile(input);
    const ProgramResult run = runConverter({"-o", output}, streams);
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // The expected file is written into the same folder as the output but under its own name, so
    // making it does not overwrite the result being checked.
    EXPECT_TRUE(readFile(output) == savedByTheWindow(input, UrlStyle::Dash, false, dir));
}

// A bookmark file of exactly lineCount lines, each line between the list's ends a bookmark.
std::string fileOfLines(std::size_t lineCount)
{
    // The list's opening and closing lines take two of the lines, so 10 lines hold 8 bookmarks.
    // The count is unsigned, and without the test for more than 2 a smaller lineCount would wrap
    // round to an enormous number of bookmarks.
    return bookmarkList(numberedBookmarks({
        .count = lineCount > 2 ? lineCount - 2 : 0,
        .first = 0,
        .title = [](std::size_t n) { return std::to_string(n); },
    }));
}

// The format is both passed to -f and used to pick how the output is counted. A nonzero exitCode
// also means that the error text is checked and that no output file may exist.
struct LimitRow {
    const char* name;
    std::size_t lines;
    std::string format;
    bool piped;
    int exitCode;
};

TEST(ConvertOutput, HtmlKeepsTheWindowsLineLimitAndTheOtherFormatsHaveNone)
{
    // Taken from LineList itself, so the rows stay at the limit and one line past it if that
    // constant changes, and the expected message changes with it.
    const std::size_t limit = LineList::MaxLines;
    const LimitRow rows[] = {
        {"html at the limit", limit, "html", false, 0},
        {"html one line over", limit + 1, "html", false, 1},
        {"html one line over, from a pipe", limit + 1, "html", true, 1},
        {"csv one line over", limit + 1, "csv", false, 0},
        {"urls one line over", limit + 1, "urls", false, 0},
        {"json far over", 3 * limit, "json", true, 0},
    };
    for (const LimitRow& row : rows) {
        // The check that a failed run leaves no file depends on the folder being new for each row;
        // an "out" left by an earlier row would make it fail.
        TempDir dir;
        const std::string input = dir.file("lines.html");
        writeFile(input, fileOfLines(row.lines));
        const std::string output = dir.file("out");
        ProgramStreams streams;
        std::vector<std::string> arguments = {"-f", row.format, "-o", output};
        if (row.piped)
            streams.pipedInput = readFile(input);
        else
            arguments.push_back(input);
        const ProgramResult run = runConverter(arguments, streams);
        EXPECT_EQ(run.exitCode, row.exitCode) << row.name << ": " << run.err;
        if (row.exitCode != 0) {
            const std::string name = row.piped ? "standard input" : input;
            // The whole message is compared, including its final line end, so rewording it in the
            // program means changing it here. The input is called "standard input" when piped and
            // by its full path when named.
            EXPECT_EQ(run.err, "orvilane-convert: " + name + ": more than " + std::to_string(limit) +
                                   " lines (List index out of bounds); the other formats have no limit\n")
                << row.name;
            EXPECT_FALSE(fs::exists(output)) << row.name << ": a failed input left a file";
            continue;
        }
        const std::string written = readFile(output);
        if (row.format == "html") {
            // Counting '\n' requires the last line to end in one too: a file of exactly the limit
            // has as many line ends as lines.
            EXPECT_EQ(static_cast<std::size_t>(std::count(written.begin(), written.end(), '\n')), row.lines);
        } else if (row.format == "csv") {
            // One line over the limit means limit + 1 lines, less the list's two ends, so limit -
            // 1 bookmarks; the header brings the csv to limit records. The urls and json branches
            // have no header and expect lines - 2.
            EXPECT_EQ(readCsv(written).size(), 1 + row.lines - 2)
                << row.name; // the header, then each bookmark
        } else if (row.format == "urls") {
            EXPECT_EQ(linesOf(written).size(), row.lines - 2) << row.name;
        } else {
            EXPECT_EQ(jsonUrls(nlohmann::json::parse(written)).size(), row.lines - 2) << row.name;
        }
    }
}

// The value given to -f and the extension the written file must get. The two differ for text,
// markdown and urls, and text and urls share "txt".
struct FormatRow {
    const char* format;
    const char* extension;
};

TEST(ConvertOutput, SeveralInputsGiveOneFileEachInTheFolder)
{
    const FormatRow rows[] = {{"html", "html"}, {"text", "txt"},  {"markdown", "md"},
                              {"csv", "csv"},   {"json", "json"}, {"urls", "txt"}};
    for (const FormatRow& row : rows) {
        TempDir dir;
        // One name for each case of the extension: .html and .htm are replaced, and a name without
        // one has the new extension added. For markdown the folder must hold alpha.md, beta.md and
        // gamma.md.
        const std::vector<std::string> names = {"alpha.html", "beta.htm", "gamma"};
        const std::vector<std::string> stems = {"alpha", "beta", "gamma"};
        std::vector<std::string> arguments = {"-f", row.format, "-o", dir.file("out")};
        fs::create_directory(dir.file("out"));
        for (const std::string& name : names) {
            writeFile(dir.file(name), SampleBookmarks);
            arguments.push_back(dir.file(name));
        }
        const ProgramResult run = runConverter(arguments);
        EXPECT_EQ(run.exitCode, 0) << row.format << ": " << run.err;

        std::set<std::string> expectedNames;
        for (const std::string& stem : stems)
            expectedNames.insert(stem + "." + row.extension);
        const std::vector<std::string> written = filesIn(dir.file("out"));
        // Compared as sets because the order in which the files are listed is not what is tested.
        // A file too many fails just as a missing one does.
        EXPECT_EQ(std::set<std::string>(written.begin(), written.end()), expectedNames) << row.format;
        for (std::size_t i = 0; i < names.size(); ++i) {
            // Each file must equal what the same input gives when converted alone to standard
            // output, so converting inputs together may not let one affect another. Existence is
            // tested first so that readFile is not reached for a missing file.
            const ProgramResult alone = runConverter({"-f", row.format, dir.file(names[i])});
            const std::string file = (fs::path(dir.file("out")) / (stems[i] + "." + row.extension)).string();
            EXPECT_TRUE(fs::exists(file) && readFile(file) == alone.out) << row.format << ": " << file;
        }
    }
}

// A single input could be written to the -o path itself. When that path is an existing folder, the
// file goes inside it, named after the input with the format's extension: bookmarks.htm becomes
// bookmarks.json.
TEST(ConvertOutput, OneInputIntoAnExistingFolderGetsItsName)
{
    TempDir dir;
    writeFile(dir.file("bookmarks.htm"), SampleBookmarks);
    fs::create_directory(dir.file("out"));
    const ProgramResult run = runConverter({"-f", "json", "-o", dir.file("out"), dir.file("bookmarks.htm")});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(filesIn(dir.file("out")), std::vector<std::string>{"bookmarks.json"});
}

// The members are in the order of the numbers in the --stats line, and both the tables and
// readStats fill them by position, so reordering them would silently swap counts. The defaulted
// comparison is what lets EXPECT_EQ compare them.
struct Counts {
    unsigned long bookmarks, folders, separators, duplicates;
    bool operator==(const Counts&) const = default;
};

// Reads a --stats line back into its four numbers; whether the words are singular or plural is left
// to the line.
std::optional<Counts> readStats(const std::string& line)
{
    // Static, so the pattern is compiled once rather than on each call.
    static const std::regex pattern(
        R"(^(\d+) bookmarks? in (\d+) folders?, (\d+) separators?, (\d+) duplicate URLs?$)");
    std::smatch match;
    // The entire line has to match, so a line that starts with a file name gives nullopt until the
    // name is cut off. A nullopt never equals a Counts, so an unreadable line fails the caller's
    // comparison and the line is printed.
    if (!std::regex_match(line, match, pattern))
        return std::nullopt;
    return Counts{std::stoul(match[1]), std::stoul(match[2]), std::stoul(match[3]), std::stoul(match[4])};
}

struct StatsRow {
    const char* name;
    std::vector<std::string> arguments;
    Counts counts;
};

TEST(ConvertOutput, StatsCountTheInputOnStandardErrorOnly)
{
    // The sample's bookmarks are a, b, a and c, with the second a in Toolbar/News and c outside
    // Toolbar. A chosen folder is not counted itself: Toolbar gives 3 bookmarks and 1 folder,
    // which is News. Duplicates are counted within the selection, so News with its single a has
    // none. With --unique the counts are still those from before the duplicate was dropped.
    const StatsRow rows[] = {
        {"json: the whole file", {"-f", "json"}, {4, 2, 1, 1}},
        {"html: the whole file", {}, {4, 2, 1, 1}},
        {"--folder: its subtree", {"-f", "text", "--folder", "Toolbar"}, {3, 1, 1, 1}},
        {"--folder inside a folder", {"-f", "csv", "--folder", "Toolbar/News"}, {1, 0, 0, 0}},
        {"--unique: what it drops is counted", {"-f", "urls", "--unique"}, {4, 2, 1, 1}},
    };
    TempDir dir;
    const std::string input = dir.file("sample.html");
    writeFile(input, SampleBookmarks);
    for (const StatsRow& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        arguments.push_back(input);
        // The same command without --stats, kept to show that asking for counts leaves standard
        // output unchanged.
        const ProgramResult quiet = runConverter(arguments);
        arguments.push_back("--stats");
        const ProgramResult run = runConverter(arguments);
        EXPECT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
        // This must stop the test when it fails, because back() on an empty string is undefined.
        ASSERT_FALSE(run.err.empty()) << row.name;
        EXPECT_EQ(run.err.back(), '\n') << row.name;
        const std::vector<std::string> lines = linesOf(run.err);
        ASSERT_EQ(lines.size(), 1u) << row.name << ": " << run.err;
        EXPECT_EQ(readStats(lines[0]), row.counts) << row.name << ": " << lines[0];
        EXPECT_TRUE(run.out == quiet.out) << row.name << ": --stats changed the output";
    }
}

TEST(ConvertOutput, StatsOfSeveralInputsStartWithTheirNames)
{
    TempDir dir;
    const std::string whole = dir.file("whole.html");
    const std::string small = dir.file("small.html");
    writeFile(whole, SampleBookmarks);
    writeFile(small, "<DL><p>\n<DT><A HREF=\"https://example.org/only\">Only</A>\n</DL><p>\n");
    fs::create_directory(dir.file("out"));
    const ProgramResult run = runConverter({"--stats", "-f", "json", "-o", dir.file("out"), whole, small});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const std::vector<std::string> lines = linesOf(run.err);
    ASSERT_EQ(lines.size(), 2u) << run.err;
    // Given in the order of the inputs on the command line, which the lines on standard error must
    // follow. The size check above also keeps the loop within these two entries.
    const std::pair<std::string, Counts> expected[] = {{whole, {4, 2, 1, 1}}, {small, {1, 0, 0, 0}}};
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string prefix = expected[i].first + ": ";
        // Searching backwards from position 0 can match only at the start, so this is a test for a
        // prefix. It has to hold before the prefix is cut off, as readStats accepts nothing in
        // front of the counts.
        ASSERT_EQ(lines[i].rfind(prefix, 0), 0u) << lines[i];
        EXPECT_EQ(readStats(lines[i].substr(prefix.size())), expected[i].second) << lines[i];
    }
}

// The selection as seen in two formats: rootTitle is checked in the json alone, while urls, in
// file order with repeats, is checked in both the json and the plain URL list.
struct SelectionRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string rootTitle;
    std::vector<std::string> urls;
};

TEST(ConvertOutput, FolderAndUniqueChooseTheBookmarksWritten)
{
    const std::string a = "https://example.org/a", b = "https://example.org/b", c = "https://example.org/c";
    // With --folder the chosen folder becomes the root, so the json title is its own name instead
    // of "Bookmarks". The last row shows that duplicates are dropped within the chosen folder:
    // Toolbar's a, b, a becomes a, b.
    const SelectionRow rows[] = {
        {"everything", {}, "Bookmarks", {a, b, a, c}},
        {"--folder of the top", {"--folder", "Toolbar"}, "Toolbar", {a, b, a}},
        {"--folder inside a folder", {"--folder=Toolbar/News"}, "News", {a}},
        {"--unique keeps the first", {"--unique"}, "Bookmarks", {a, b, c}},
        {"--folder then --unique", {"--folder", "Toolbar", "--unique"}, "Toolbar", {a, b}},
    };
    TempDir dir;
    const std::string input = dir.file("sample.html");
    writeFile(input, SampleBookmarks);
    for (const SelectionRow& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.end(), {"-f", "json", input});
        const ProgramResult json = runConverter(arguments);
        ASSERT_EQ(json.exitCode, 0) << row.name << ": " << json.err;
        const nlohmann::json root = nlohmann::json::parse(json.out);
        EXPECT_EQ(root.at("title"), row.rootTitle) << row.name;
        EXPECT_EQ(jsonUrls(root), row.urls) << row.name;

        // The list now ends in "-f", "json" and the input, so the second entry from the end is the
        // format. Adding other arguments after those would make this overwrite the wrong one.
        arguments[arguments.size() - 2] = "urls";
        const ProgramResult urls = runConverter(arguments);
        ASSERT_EQ(urls.exitCode, 0) << row.name << ": " << urls.err;
        EXPECT_EQ(linesOf(urls.out), row.urls) << row.name << " (urls)";
    }
}

// Each node of a JSON export in file order, as "TYPE TITLE" indented two spaces a level.
std::vector<std::string> jsonOutline(const nlohmann::json& root)
{
    std::vector<std::string> outline;
    // A stack of nodes still to visit, each with its depth. It holds pointers into root, so root
    // must stay alive and unchanged during the walk.
    std::vector<std::pair<const nlohmann::json*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        // Copied, not bound by reference, because pop_back destroys the entry straight away.
        const auto [node, depth] = pending.back();
        pending.pop_back();
        // The root is at depth 0 and gets no line; its children are at depth 1 and are not
        // indented. A node without a title still gets the space after its type, which is why the
        // expected outlines contain "separator " with a trailing space.
        if (depth > 0)
            outline.push_back(std::string(2 * (depth - 1), ' ') + node->at("type").get<std::string>() + " " +
                              node->value("title", ""));
        if (const auto children = node->find("children"); children != node->end()) {
            // The stack gives back the last node pushed, so children go on in reverse for the
            // first child to come off first, followed by its whole subtree before its next
            // sibling.
            for (auto child = children->rbegin(); child != children->rend(); ++child)
                pending.emplace_back(&*child, depth + 1);
        }
    }
    return outline;
}

// --prune-empty and --sort reach every structure format from a named file, which is otherwise
// written while it is read, and titles follow the collation of the locale the program runs in.
TEST(ConvertOutput, PruneEmptyAndSortTidyTheTreeWritten)
{
    TempDir dir;
    const std::string input = dir.file("untidy.html");
    // Two folders must be pruned: Toolbar, which is empty even though marked as the toolbar
    // folder, and one holding nothing but a separator. In zeta the separator splits the bookmarks
    // into two groups.
    writeFile(input, "<DL><p>\n"
                     "<DT><H3 PERSONAL_TOOLBAR_FOLDER=\"true\">Toolbar</H3>\n<DL><p>\n</DL><p>\n"
                     "<DT><H3>zeta</H3>\n<DL><p>\n"
                     "<DT><A HREF=\"https://example.org/2\">Émile</A>\n"
                     "<DT><A HREF=\"https://example.org/1\">emile</A>\n<HR>\n"
                     "<DT><A HREF=\"https://example.org/3\">Apple</A>\n</DL><p>\n"
                     "<DT><H3>Only separators</H3>\n<DL><p>\n<HR>\n</DL><p>\n"
                     "<DT><A HREF=\"https://example.org/0\">Zebra</A>\n"
                     "<DT><A HREF=\"https://example.org/4\">Äpple</A>\n"
                     "</DL><p>\n");
    const std::vector<std::string> tidyOptions = {"--prune-empty", "--sort=title,folders-first"};
    struct Row {
        const char* name;
        const char* locale;
        std::vector<std::string> outline;
    };
    // Titles are sorted between separators and not across them: Apple stays below the separator in
    // zeta although it sorts before emile. The folder zeta comes first because of folders-first.
    // Only the place of Äpple differs between the rows, before Zebra in one and after it in the
    // other.
    const Row rows[] = {
        {"the root collation: Ä with A",
         "LC_ALL=C",
         {"folder zeta", "  bookmark emile", "  bookmark Émile", "  separator ", "  bookmark Apple",
          "bookmark Äpple", "bookmark Zebra"}},
        {"Swedish: Ä after Z",
         "LC_ALL=sv_SE.UTF-8",
         {"folder zeta", "  bookmark emile", "  bookmark Émile", "  separator ", "  bookmark Apple",
          "bookmark Zebra", "bookmark Äpple"}},
    };
    for (const Row& row : rows) {
        // The program is started through env so that LC_ALL is set for that process alone and the
        // test's own locale is left as it was.
        std::vector<std::string> arguments = {"env", row.locale, ORVILANE_CONVERT, "-f", "json"};
        arguments.insert(arguments.end(), tidyOptions.begin(), tidyOptions.end());
        arguments.push_back(input);
        const ProgramResult json = runProgram(arguments);
        ASSERT_EQ(json.exitCode, 0) << row.name << ": " << json.err;
        EXPECT_EQ(jsonOutline(nlohmann::json::parse(json.out)), row.outline) << row.name;
    }

    // The order of the tidied tree under LC_ALL=C: emile, Émile, Apple, Äpple, Zebra. The digits
    // are the ones used in the input above, so the order 1, 2, 3, 4, 0 can come about only by
    // sorting.
    const std::vector<std::string> urls = {"https://example.org/1", "https://example.org/2",
                                           "https://example.org/3", "https://example.org/4",
                                           "https://example.org/0"};
    for (const char* format : {"urls", "csv", "text", "markdown"}) {
        std::vector<std::string> arguments = {"env", "LC_ALL=C", ORVILANE_CONVERT, "-f", format};
        arguments.insert(arguments.end(), tidyOptions.begin(), tidyOptions.end());
        arguments.push_back(input);
        const ProgramResult run = runProgram(arguments);
        ASSERT_EQ(run.exitCode, 0) << format << ": " << run.err;
        std::vector<std::size_t> at;
        for (const std::string& url : urls)
            at.push_back(run.out.find(url));
        // The positions must rise in the expected order. A URL that is not found gives npos, the
        // largest value, so if the positions are sorted and the last is not npos, none is missing.
        EXPECT_TRUE(std::is_sorted(at.begin(), at.end()) && at.back() != std::string::npos) << format << ":\n"
                                                                                            << run.out;
        EXPECT_EQ(run.out.find("Toolbar"), std::string::npos) << format;
        EXPECT_EQ(run.out.find("Only separators"), std::string::npos) << format;
    }
}

// Whether any node of a JSON export has one of the date keys.
bool hasDates(const nlohmann::json& root)
{
    // The order of the visit does not matter here, so children are pushed as they come, unlike in
    // jsonOutline. The reference to the node stays valid after pop_back, since the stack holds
    // only pointers into root.
    std::vector<const nlohmann::json*> pending{&root};
    while (!pending.empty()) {
        const nlohmann::json& node = *pending.back();
        pending.pop_back();
        if (node.contains("added") || node.contains("modified") || node.contains("visited"))
            return true;
        if (const auto children = node.find("children"); children != node.end()) {
            for (const nlohmann::json& child : *children)
                pending.push_back(&child);
        }
    }
    return false;
}

TEST(ConvertOutput, RemoveDatesLeavesTheDatesOutOfTheExports)
{
    TempDir dir;
    const std::string input = dir.file("sample.html");
    writeFile(input, SampleBookmarks);
    const ProgramResult kept = runConverter({"-f", "json", input});
    const ProgramResult removed = runConverter({"-f", "json", "--remove-dates", input});
    ASSERT_EQ(kept.exitCode, 0) << kept.err;
    ASSERT_EQ(removed.exitCode, 0) << removed.err;
    // Shows that the sample has dates to begin with; otherwise the next check would pass without
    // --remove-dates doing anything. The last comparison makes sure that the bookmarks themselves
    // are all still there in the same order.
    EXPECT_TRUE(hasDates(nlohmann::json::parse(kept.out)));
    EXPECT_FALSE(hasDates(nlohmann::json::parse(removed.out)));
    EXPECT_EQ(jsonUrls(nlohmann::json::parse(removed.out)), jsonUrls(nlohmann::json::parse(kept.out)));
}

// The arguments are placed before "-f csv", so each row also tests options that come ahead of the
// format they apply to.
struct BomRow {
    const char* name;
    std::vector<std::string> arguments;
    bool bom;
};

TEST(ConvertOutput, BomPutsAByteOrderMarkBeforeTheCsv)
{
    const std::string bom = "\xEF\xBB\xBF";
    const BomRow rows[] = {
        {"--bom", {"--bom"}, true},
        {"no --bom", {}, false},
        {"--spreadsheet implies --bom", {"--spreadsheet"}, true},
        {"--spreadsheet given before -f", {"--spreadsheet", "--bom"}, true},
    };
    TempDir dir;
    const std::string input = dir.file("sample.html");
    writeFile(input, SampleBookmarks);
    for (const BomRow& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.end(), {"-f", "csv", input});
        const ProgramResult run = runConverter(arguments);
        ASSERT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
        EXPECT_EQ(run.out.rfind(bom, 0) == 0, row.bom) << row.name;
        // Exactly one mark is cut off when one is expected, so that the first header field can be
        // compared with plain "folder". The view points into run.out, which must outlive it.
        const std::vector<CsvRecord> records =
            readCsv(std::string_view(run.out).substr(row.bom ? bom.size() : 0));
        // The header and the sample's four bookmarks. Record 3 is the third bookmark, the repeated
        // URL a inside News, and its first field shows the folder path joined with "/".
        ASSERT_EQ(records.size(), 5u) << row.name;
        EXPECT_EQ(records[0].at(0), "folder") << row.name;
        EXPECT_EQ(records[3].at(0), "Toolbar/News") << row.name;
        EXPECT_EQ(records[3].at(2), "https://example.org/a") << row.name;
    }
}

// A title a spreadsheet would run as a formula: "'" before it in the csv for spreadsheets only.
TEST(ConvertOutput, SpreadsheetGuardsFormulasAndThePlainCsvKeepsThem)
{
    TempDir dir;
    const std::string input = dir.file("formula.html");
    writeFile(input, "<DL><p>\n<DT><A HREF=\"https://example.org/\">=HYPERLINK(\"https://x.example\")</A>\n"
                     "<DT><A HREF=\"https://example.org/b\">-1</A>\n</DL><p>\n");
    struct Row {
        const char* name;
        std::vector<std::string> arguments;
        std::vector<std::string> titles;
    };
    // The guard covers a leading "-" as well as "=", so the harmless title -1 also becomes '-1.
    // The first title contains quotes, so the check needs the csv quoting to survive being read
    // back too.
    const Row rows[] = {
        {"plain csv", {"-f", "csv"}, {"=HYPERLINK(\"https://x.example\")", "-1"}},
        {"--spreadsheet", {"-f", "csv", "--spreadsheet"}, {"'=HYPERLINK(\"https://x.example\")", "'-1"}},
    };
    for (const Row& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        arguments.push_back(input);
        const ProgramResult run = runConverter(arguments);
        ASSERT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
        std::string_view csv = run.out;
        // The --spreadsheet output begins with a byte order mark and the plain csv does not;
        // removing it when present lets both rows share the checks below.
        if (csv.starts_with("\xEF\xBB\xBF"))
            csv.remove_prefix(3);
        const std::vector<CsvRecord> records = readCsv(csv);
        ASSERT_EQ(records.size(), 3u) << row.name;
        EXPECT_EQ(records[1].at(1), row.titles[0]) << row.name;
        EXPECT_EQ(records[2].at(1), row.titles[1]) << row.name;
        EXPECT_EQ(records[1].at(2), "https://example.org/") << row.name;
    }
}

// Two top folders of one path: --folder takes both, the first one's bookmarks first.
TEST(ConvertOutput, FolderTakesEveryFolderOfItsPath)
{
    TempDir dir;
    const std::string input = dir.file("twice.html");
    // The bookmark between the two Work folders belongs to neither, so it must be absent from the
    // result: a program that took everything from the first Work to the last would fail here.
    writeFile(input, "<DL><p>\n"
                     "<DT><H3>Work</H3>\n<DL><p>\n<DT><A HREF=\"https://example.org/1\">one</A>\n</DL><p>\n"
                     "<DT><A HREF=\"https://example.org/between\">between</A>\n"
                     "<DT><H3>Work</H3>\n<DL><p>\n<DT><A HREF=\"https://example.org/2\">two</A>\n</DL><p>\n"
                     "</DL><p>\n");
    const ProgramResult run = runConverter({"-f", "urls", "--folder", "Work", input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(linesOf(run.out), (std::vector<std::string>{"https://example.org/1", "https://example.org/2"}));
}

// The line is the complete text expected for one bookmark, without its indentation.
struct StyleRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string line;
};

TEST(ConvertOutput, StyleReachesTheTextList)
{
    const StyleRow rows[] = {
        {"default dash", {}, "Alpha - https://example.org/a"},
        {"paren", {"--style=paren"}, "Alpha (https://example.org/a)"},
    };
    TempDir dir;
    const std::string input = dir.file("sample.html");
    writeFile(input, SampleBookmarks);
    for (const StyleRow& row : rows) {
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.end(), {"-f", "text", input});
        const ProgramResult run = runConverter(arguments);
        ASSERT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
        const std::vector<std::string> lines = linesOf(run.out);
        // Takes its line by value so that the indentation can be cut off without altering the
        // list. For a blank line find_first_not_of gives npos, and erasing that many characters
        // simply empties it. The rest must match in full, so a line that merely contains the
        // expected text does not count.
        const bool found = std::any_of(lines.begin(), lines.end(), [&](std::string line) {
            line.erase(0, line.find_first_not_of(" \t"));
            return line == row.line;
        });
        EXPECT_TRUE(found) << row.name << ":\n" << run.out;
    }
}

// The titles are raw bytes in the file's own charset, separated by '\n', while the expected ones
// are in UTF-8. A title therefore cannot itself contain a line end.
struct CharsetRow {
    const char* name;
    std::string head; // what comes before the list: a declaration or nothing
    std::string titles;
    std::vector<std::string> arguments;
    std::vector<std::string> expected;
};

// Each title is one bookmark; the csv, read back by a strict reader, gives them as decoded.
TEST(ConvertOutput, TitlesAreDecodedInTheFilesCharset)
{
    const std::string meta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n";
    const std::string fffd = "\xEF\xBF\xBD";
    // An undeclared file with some valid UTF-8 stays UTF-8, and its bad byte becomes U+FFFD; one
    // whose accented bytes form no UTF-8 is read as Windows-1252. The cut character, two bytes of
    // a three-byte sequence, gives one U+FFFD and not two. The option --from-charset counts only
    // when the file declares nothing, as the last row shows.
    const CharsetRow rows[] = {
        {"declared UTF-8 with one bad byte", meta, "caf\xC3\xA9\nbad\xFF", {}, {"caf\xC3\xA9", "bad" + fffd}},
        {"undeclared, one bad byte beside UTF-8",
         "",
         "caf\xC3\xA9\nbad\xFF",
         {},
         {"caf\xC3\xA9", "bad" + fffd}},
        {"a character cut in the middle among whole ones",
         "",
         "\xE4\xB8\xAD\xE6\x96\x87\n\xE4\xB9\n\xE6\x96\x87",
         {},
         {"\xE4\xB8\xAD\xE6\x96\x87", fffd, "\xE6\x96\x87"}},
        {"undeclared and not UTF-8: Windows-1252",
         "",
         "caf\xE9\n\x93q\x94",
         {},
         {"caf\xC3\xA9", "\xE2\x80\x9Cq\xE2\x80\x9D"}},
        {"--from-charset names the charset of an undeclared file",
         "",
         "\xD6\xD0\xCE\xC4",
         {"--from-charset=GBK"},
         {"\xE4\xB8\xAD\xE6\x96\x87"}},
        {"--from-charset in any letter case",
         "",
         "\x93\xFA\x96\x7B",
         {"--from-charset", "shift_jis"},
         {"\xE6\x97\xA5\xE6\x9C\xAC"}},
        {"--from-charset leaves a declared file as declared",
         meta,
         "caf\xC3\xA9",
         {"--from-charset=GBK"},
         {"caf\xC3\xA9"}},
    };
    TempDir dir;
    const std::string input = dir.file("titles.html");
    for (const CharsetRow& row : rows) {
        // The bytes are joined untouched, with no conversion by the test, so the program receives
        // exactly the charset under test. Each row overwrites the same input file.
        std::string bytes = row.head + "<DL><p>\n";
        std::istringstream titles(row.titles);
        for (std::string title; std::getline(titles, title);)
            bytes += "<DT><A HREF=\"http://x/\">" + title + "</A>\n";
        writeFile(input, bytes + "</DL>\n");
        std::vector<std::string> arguments = row.arguments;
        arguments.insert(arguments.end(), {"-f", "csv", input});
        const ProgramResult run = runConverter(arguments);
        ASSERT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
        std::vector<std::string> read;
        const std::vector<CsvRecord> records = readCsv(run.out);
        // Starts at 1 to pass over the header; field 1 is the title. Comparing the whole list also
        // catches a title lost or split while decoding.
        for (std::size_t i = 1; i < records.size(); ++i)
            read.push_back(records[i].at(1));
        EXPECT_EQ(read, row.expected) << row.name;
    }
}

} // namespace

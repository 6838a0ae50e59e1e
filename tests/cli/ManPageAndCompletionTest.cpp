// The man page made from --help at build time, and the bash completion file, each checked by the
// tool that reads it: man and groff, and bash completing real command lines.
#include "ConverterRun.h"
#include "ExportFormat.h"
#include "OrvilaneVersion.h"
#include "SortOrder.h"
#include "SourceKind.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The page is checked twice: man must render it to text that holds each wanted string, then groff
// reads the same source and must stay silent. A missing page or a failing man stops the test at
// once, since the later checks would say nothing useful.
TEST(ManPage, ManRendersItWithTheOptionsAndGroffFindsNothingWrong)
{
    const std::string page = ORVILANE_CONVERT_MAN_PAGE;
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    // --local-file makes man take the argument as a path rather than the name of an installed
    // page, and --pager=cat sends the text to standard output. The fixed locale and width keep the
    // rendering the same whatever the user's settings are.
    const ProgramResult man =
        runProgram({"env", "LC_ALL=C", "MANWIDTH=80", "man", "--local-file", "--pager=cat", page});
    ASSERT_EQ(man.exitCode, 0) << man.err;
    // Each string is searched for in the rendered text as it stands, so one that man breaks over
    // two lines at 80 columns is not found. Prefer short strings when adding to the list.
    const std::string wanted[] = {"orvilane-convert",
                                  "SYNOPSIS",
                                  "DESCRIPTION",
                                  "--format=FORMAT",
                                  "--remove-dates",
                                  "Exit status:",
                                  "--from-charset=LABEL",
                                  "EXAMPLES",
                                  OrvilaneVersion,
                                  "--check-links",
                                  "--per-host=N",
                                  "not checked",
                                  "--update-moved",
                                  "--from=KIND",
                                  "--profile=PROFILE",
                                  "--list-profiles",
                                  "--prune-empty",
                                  "--sort=KEY[,folders-first]",
                                  "--merge",
                                  "--duplicates",
                                  "--unique[=RULE]",
                                  "mc_cid"};
    for (const std::string& text : wanted)
        EXPECT_NE(man.out.find(text), std::string::npos) << text << " is not in:\n" << man.out;

    // -ww turns on groff's warnings and -z drops the formatted output. A warning alone leaves the
    // exit status at 0, so the empty standard error is the stricter check of the two.
    const ProgramResult groff = runProgram({"groff", "-man", "-Tutf8", "-ww", "-z", page});
    EXPECT_EQ(groff.exitCode, 0);
    EXPECT_EQ(groff.err, "");
}

// Splits text into lines and strips spaces, but not tabs, from both ends. Blank lines stay in the
// result as empty strings, so callers have to skip them.
std::vector<std::string> trimmedLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        const std::size_t start = line.find_first_not_of(' ');
        const std::size_t end = line.find_last_not_of(' ');
        // A line of spaces alone has no start, and substr from npos would throw, so it becomes an
        // empty string. Otherwise "  a b " has start 2 and end 4, and the 3 characters "a b" are
        // kept.
        lines.push_back(start == std::string::npos ? std::string() : line.substr(start, end + 1 - start));
    }
    return lines;
}

// Rendered narrower than its longest example, the page still shows every example line of --help
// whole: nothing joined, reflowed or hyphenated, every "--" two minus signs.
TEST(ManPage, ExamplesPrintAsWritten)
{
    const ProgramResult help = runConverter({"--help"});
    ASSERT_EQ(help.exitCode, 0);
    // The leading newline lets the heading match only at the start of a line. Everything after it
    // up to the end of --help counts as an example, so text added below the examples must appear
    // in the page line for line too.
    constexpr std::string_view Heading = "\nExamples:\n";
    const std::size_t examplesAt = help.out.find(Heading);
    ASSERT_NE(examplesAt, std::string::npos);
    const ProgramResult man = runProgram(
        {"env", "LC_ALL=C", "MANWIDTH=60", "man", "--local-file", "--pager=cat", ORVILANE_CONVERT_MAN_PAGE});
    ASSERT_EQ(man.exitCode, 0) << man.err;
    const std::vector<std::string> page = trimmedLines(man.out);
    const std::vector<std::string> examples = trimmedLines(help.out.substr(examplesAt + Heading.size()));
    // Guards against a loop that passes because it has next to nothing to compare. The count
    // includes blank lines.
    ASSERT_GT(examples.size(), 4u);
    for (const std::string& example : examples)
        if (!example.empty()) {
            // Whole lines are compared, not substrings, so an example that is wrapped or joined to
            // its neighbour fails. Both sides are trimmed because the indentation of the page may
            // differ from that of --help.
            EXPECT_NE(std::find(page.begin(), page.end(), example), page.end())
                << "[" << example << "] is not a line of:\n"
                << man.out;
        }
}

// One word for bash, in single quotes. A quote inside closes the string, adds an escaped quote and
// opens it again: it's becomes 'it'\''s'. An empty word becomes '', which keeps its place in
// COMP_WORDS instead of vanishing.
std::string shellQuoted(const std::string& word)
{
    std::string quoted = "'";
    for (const char c : word)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

// What the completion function offers for a command line whose last word is being typed.
std::set<std::string> completions(const TempDir& dir, const std::vector<std::string>& words)
{
    // Does by hand what bash does on Tab: fills COMP_WORDS and COMP_CWORD, calls the function and
    // prints COMPREPLY. The cd makes file names complete from dir rather than from where the test
    // runs.
    std::string script = "source " + shellQuoted(ORVILANE_CONVERT_COMPLETION) + " && cd " +
                         shellQuoted(dir.path().string()) + " && COMP_WORDS=(orvilane-convert";
    for (const std::string& word : words)
        script += " " + shellQuoted(word);
    // The command itself is word 0, so the number of words is also the index of the last one:
    // {"--format", "=", "cs"} gives COMP_CWORD=3, the index of cs.
    script += ") && COMP_CWORD=" + std::to_string(words.size()) +
              " && _orvilane_convert && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const ProgramResult run = runProgram({"bash", "--norc", "--noprofile", "-c", script});
    // An EXPECT, as googletest's ASSERT macros work only in functions that return void. After a
    // failure the set is built from whatever was printed.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> offered;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        // With an empty COMPREPLY printf still prints one empty line, and dropping it makes
        // "nothing offered" an empty set. A name with a space stays whole, as each candidate has
        // its own line.
        if (!line.empty())
            offered.insert(line);
    }
    return offered;
}

struct CompletionRow {
    const char* name;
    // What follows the command name. The last word is the one being typed, and an empty one stands
    // for a cursor after a space.
    std::vector<std::string> words;
    std::set<std::string> offered;
};

TEST(Completion, OffersOptionsFormatsStylesAndFiles)
{
    // The offers are compared as exact sets, so a new long option has to be added to "every
    // option" and to any row whose prefix it shares. Bash splits words at "=", hence the rows with
    // "=" as a word of its own; others cover the unsplit form.
    const CompletionRow rows[] = {
        {"options by their start", {"--st"}, {"--style", "--stats"}},
        {"every option", {"--"}, {"--format",        "--style",        "--remove-dates", "--output",
                                  "--folder",        "--unique",       "--merge",        "--duplicates",
                                  "--bom",           "--spreadsheet",  "--stats",        "--prune-empty",
                                  "--sort",          "--from-charset", "--from",         "--profile",
                                  "--list-profiles", "--check-links",  "--drop-dead",    "--update-moved",
                                  "--per-host",      "--connections",  "--timeout",      "--user-agent",
                                  "--help",          "--version"}},
        {"a charset by its start", {"--from-charset", "KO"}, {"KOI8-R"}},
        {"a charset after =", {"--from-charset", "=", "Shift"}, {"Shift_JIS"}},
        {"the link check's options by their start", {"--u"}, {"--unique", "--update-moved", "--user-agent"}},
        {"nothing for a number", {"--per-host", ""}, {}},
        {"a --unique rule after =", {"--unique", "=", "s"}, {"same-page"}},
        {"a --unique rule in one word", {"--unique=e"}, {"exact"}},
        {"a file after a bare --unique", {"--unique", "b"}, {"bookmarks.html"}},
        {"a kind by its start", {"--from", "pocket"}, {"pocket-csv", "pocket-html"}},
        {"a kind after =", {"--from", "=", "x"}, {"xbel"}},
        {"a format by its start", {"--format", "m"}, {"markdown"}},
        {"a format after =", {"--format", "=", "cs"}, {"csv"}},
        {"style names", {"-d", "--style", ""}, {"dash", "paren"}},
        {"a sort key by its start", {"--sort", "v"}, {"visited"}},
        {"a sort key after =", {"--sort", "=", "a"}, {"added"}},
        {"the sort modifier after the key's comma", {"--sort=title,"}, {"title,folders-first"}},
        {"nothing for a wrong modifier", {"--sort", "url,x"}, {}},
        {"input files", {"-f", "csv", ""}, {"-dashed.html", "bookmarks.html", "old list.htm", "saved"}},
        {"the output file", {"-o", "sa"}, {"saved"}},
        {"nothing for a folder inside the bookmarks", {"--folder", ""}, {}},
        {"after --, a word with a dash is a file", {"-d", "--", "-"}, {"-dashed.html"}},
        {"after --, files and no options",
         {"--", "-f", ""},
         {"-dashed.html", "bookmarks.html", "old list.htm", "saved"}},
        {"a -- that is --output's value ends no options", {"-o", "--", "--st"}, {"--style", "--stats"}},
    };
    // The file rows expect exactly these names: one has a space, one starts with a dash and one is
    // a folder. Another entry here would change what those rows offer.
    TempDir dir;
    writeFile(dir.file("bookmarks.html"), SampleBookmarks);
    writeFile(dir.file("old list.htm"), SampleBookmarks);
    writeFile(dir.file("-dashed.html"), SampleBookmarks);
    fs::create_directory(dir.file("saved"));
    for (const CompletionRow& row : rows)
        EXPECT_EQ(completions(dir, row.words), row.offered) << row.name;
}

// The formats, the kinds and the sort keys offered are the converter's own tables, neither more
// nor fewer.
TEST(Completion, OffersTheFormatsAndKindsOfTheProgramsTables)
{
    // The tables are copied into sets because completions() returns one, so their order is not
    // compared.
    std::set<std::string> sortKeys;
    for (const std::string_view name : sortKeyNames())
        sortKeys.emplace(name);
    TempDir dir;
    std::set<std::string> formats;
    for (const std::string_view name : formatNames())
        formats.emplace(name);
    std::set<std::string> kinds;
    for (const SourceKind kind : namedSourceKinds())
        kinds.emplace(sourceKindName(kind));
    EXPECT_EQ(completions(dir, {"-f", ""}), formats);
    // Here the word being typed is the "=" itself, with nothing after it yet, and the offer must
    // be the same as for an empty word.
    EXPECT_EQ(completions(dir, {"--format", "="}), formats);
    EXPECT_EQ(completions(dir, {"--from", ""}), kinds);
    EXPECT_EQ(completions(dir, {"--sort", ""}), sortKeys);
}

// --profile offers the profiles the program lists for the user, whole even with a space.
TEST(Completion, OffersTheProfilesTheProgramFinds)
{
    // A made-up home with two Chrome profiles. The typed Chrome/P must pick Profile 2 and leave
    // out Default.
    TempDir home;
    for (const char* profile : {"Default", "Profile 2"}) {
        fs::create_directories(home.path() / ".config/google-chrome" / profile);
        writeFile((home.path() / ".config/google-chrome" / profile / "Bookmarks").string(), "{}");
    }
    // Unlike completions(), this puts the built program's path in word 0, so the command line
    // names the converter under test. --profile is word 1 and Chrome/P word 2.
    const std::string script = "source " + shellQuoted(ORVILANE_CONVERT_COMPLETION) + " && COMP_WORDS=(" +
                               shellQuoted(ORVILANE_CONVERT) +
                               " --profile Chrome/P) && COMP_CWORD=2 && _orvilane_convert && "
                               "printf '%s\\n' \"${COMPREPLY[@]}\"";
    // An empty XDG_CONFIG_HOME counts as unset, so a value from the user's environment cannot lead
    // the search away from .config in the made-up home.
    const ProgramResult run = runProgram({"env", "HOME=" + home.path().string(), "XDG_CONFIG_HOME=", "bash",
                                          "--norc", "--noprofile", "-c", script});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Split at its space, the name would come out as two lines and fail here.
    EXPECT_EQ(run.out, "Chrome/Profile 2\n");
}

// Every charset the completion offers is one the converter takes.
TEST(Completion, OffersOnlyCharsetsTheConverterKnows)
{
    TempDir dir;
    const std::set<std::string> charsets = completions(dir, {"--from-charset", ""});
    // Without this, a completion that offers no charset would pass, as the loop below would run no
    // converter.
    EXPECT_FALSE(charsets.empty());
    const std::string input = dir.file("bookmarks.html");
    writeFile(input, SampleBookmarks);
    for (const std::string& charset : charsets) {
        // Only the exit status is checked: the label must be accepted, while the decoded text is
        // not looked at.
        const ProgramResult run = runConverter({"--from-charset=" + charset, "-f", "csv", input});
        EXPECT_EQ(run.exitCode, 0) << charset << ": " << run.err;
    }
}

TEST(Completion, FileIsValidBash)
{
    // -n makes bash parse the file without running it, so this finds syntax errors only; the
    // behaviour is left to the tests above.
    const ProgramResult run = runProgram({"bash", "-n", ORVILANE_CONVERT_COMPLETION});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

} // namespace

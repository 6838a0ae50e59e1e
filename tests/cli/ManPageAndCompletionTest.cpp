// The man page made from --help at build time, and the bash completion file, each checked by the
// tool that reads it: man and groff, and bash completing real command lines.
#include "ConverterRun.h"
#include "OrvilaneVersion.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

TEST(ManPage, ManRendersItWithTheOptionsAndGroffFindsNothingWrong)
{
    const std::string page = ORVILANE_CONVERT_MAN_PAGE;
    ASSERT_TRUE(fs::is_regular_file(page)) << page;
    const ProgramResult man =
        runProgram({"env", "LC_ALL=C", "MANWIDTH=80", "man", "--local-file", "--pager=cat", page});
    ASSERT_EQ(man.exitCode, 0) << man.err;
    const std::string wanted[] = {"orvilane-convert", "SYNOPSIS",      "DESCRIPTION", "--format=FORMAT",
                                  "--remove-dates",   "Exit status:",  "EXAMPLES",    OrvilaneVersion,
                                  "--check-links",    "--per-host=N",  "not checked", "--update-moved"};
    for (const std::string& text : wanted)
        EXPECT_NE(man.out.find(text), std::string::npos) << text << " is not in:\n" << man.out;

    const ProgramResult groff = runProgram({"groff", "-man", "-Tutf8", "-ww", "-z", page});
    EXPECT_EQ(groff.exitCode, 0);
    EXPECT_EQ(groff.err, "");
}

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
    std::string script = "source " + shellQuoted(ORVILANE_CONVERT_COMPLETION) + " && cd " +
                         shellQuoted(dir.path().string()) + " && COMP_WORDS=(orvilane-convert";
    for (const std::string& word : words)
        script += " " + shellQuoted(word);
    script += ") && COMP_CWORD=" + std::to_string(words.size()) +
              " && _orvilane_convert && printf '%s\\n' \"${COMPREPLY[@]}\"";
    const ProgramResult run = runProgram({"bash", "--norc", "--noprofile", "-c", script});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    std::set<std::string> offered;
    std::istringstream lines(run.out);
    for (std::string line; std::getline(lines, line);) {
        if (!line.empty())
            offered.insert(line);
    }
    return offered;
}

struct CompletionRow {
    const char* name;
    std::vector<std::string> words;
    std::set<std::string> offered;
};

TEST(Completion, OffersOptionsFormatsStylesAndFiles)
{
    const CompletionRow rows[] = {
        {"options by their start", {"--st"}, {"--style", "--stats"}},
        {"every option",
         {"--"},
         {"--format", "--style", "--remove-dates", "--output", "--folder", "--unique", "--bom", "--stats",
          "--check-links", "--drop-dead", "--update-moved", "--per-host", "--connections", "--timeout",
          "--user-agent", "--help", "--version"}},
        {"the link check's options by their start", {"--u"}, {"--unique", "--update-moved", "--user-agent"}},
        {"nothing for a number", {"--per-host", ""}, {}},
        {"every format", {"-f", ""}, {"html", "text", "markdown", "csv", "json", "urls"}},
        {"a format by its start", {"--format", "m"}, {"markdown"}},
        {"a format after =", {"--format", "=", "cs"}, {"csv"}},
        {"a format right after =", {"--format", "="}, {"html", "text", "markdown", "csv", "json", "urls"}},
        {"style names", {"-d", "--style", ""}, {"dash", "paren"}},
        {"input files", {"-f", "csv", ""}, {"bookmarks.html", "old list.htm", "saved"}},
        {"the output file", {"-o", "sa"}, {"saved"}},
        {"nothing for a folder inside the bookmarks", {"--folder", ""}, {}},
    };
    TempDir dir;
    writeFile(dir.file("bookmarks.html"), SampleBookmarks);
    writeFile(dir.file("old list.htm"), SampleBookmarks);
    fs::create_directory(dir.file("saved"));
    for (const CompletionRow& row : rows)
        EXPECT_EQ(completions(dir, row.words), row.offered) << row.name;
}

TEST(Completion, FileIsValidBash)
{
    const ProgramResult run = runProgram({"bash", "-n", ORVILANE_CONVERT_COMPLETION});
    EXPECT_EQ(run.exitCode, 0) << run.err;
}

} // namespace

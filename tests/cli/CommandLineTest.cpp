// The command line of orvilane-convert: --help and --version, and the usage errors that stop a run
// before anything is read or written.
#include "ConverterRun.h"
#include "OrvilaneVersion.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Runs the converter with different arguments and compares its exit code, standard output and
// standard error with what is expected. The first tests cover runs that succeed: the answers to
// help and version, the wording of the help, and a real conversion that shows the help tells the
// truth about -d. The last test goes through a table of wrong command lines, which must all end
// with 2, and then looks into its temporary folder to see that no output appeared. The tables are
// filled by position, and a row's name is printed when one of its checks fails.
struct AnswerRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string firstLine;
};

TEST(CommandLine, HelpAndVersionGoToStandardOutput)
{
    // Built from the same constant as the header gives, so a new version number needs no change
    // here.
    const std::string version = std::string("orvilane-convert ") + OrvilaneVersion;
    const AnswerRow rows[] = {
        {"--help", {"--help"}, "Usage: orvilane-convert [OPTION]... [FILE]..."},
        {"-h", {"-h"}, "Usage: orvilane-convert [OPTION]... [FILE]..."},
        {"--help wins over what follows it",
         {"--help", "--bogus"},
         "Usage: orvilane-convert [OPTION]... [FILE]..."},
        {"--version", {"--version"}, version},
    };
    for (const AnswerRow& row : rows) {
        const ProgramResult run = runConverter(row.arguments);
        EXPECT_EQ(run.exitCode, 0) << row.name;
        // The comparison is with the whole first line, not a part of it. If the output has no line
        // break, find returns npos and substr yields all of it, so one-line answers work too.
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), row.firstLine) << row.name;
        EXPECT_EQ(run.err, "") << row.name;
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndFormat)
{
    const ProgramResult run = runConverter({"--help"});
    // Written by hand: a new option or format is covered only once its name is added. Formats,
    // styles and the sort modifier stand without dashes, as they are values of options.
    const char* const names[] = {
        "--format",       "--style",       "--remove-dates", "--output",       "--folder",      "--unique",
        "--bom",          "--spreadsheet", "--stats",        "--from-charset", "--check-links", "--drop-dead",
        "--update-moved", "--per-host",    "--connections",  "--timeout",      "--user-agent",  "--help",
        "--prune-empty",  "--sort",        "folders-first",  "--version",      "html",          "text",
        "markdown",       "csv",           "json",           "urls",           "dash",          "paren"};
    for (const char* name : names)
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
}

// Lets a sentence of the help be searched for wherever its lines are wrapped or indented. Runs of
// spaces and line breaks become one space, and leading ones disappear: " a\n  b " gives "a b ",
// with one space left at the end. Tabs are kept as they are.
std::string collapsedSpaces(const std::string& text)
{
    std::string collapsed;
    for (const char c : text) {
        const bool space = c == ' ' || c == '\n';
        // The test for empty comes first because back() may not be called on an empty string.
        if (!space || (!collapsed.empty() && collapsed.back() != ' '))
            collapsed += space ? ' ' : c;
    }
    return collapsed;
}

// -d in html takes the whole run from ADD_DATE to the end of the tag, as the window does: the help
// says so, and the icon and tags after the dates are indeed gone.
TEST(CommandLine, HelpSaysWhatRemoveDatesTakesFromHtml)
{
    const ProgramResult help = runConverter({"--help"});
    EXPECT_NE(
        collapsedSpaces(help.out).find("-d, --remove-dates html: as the window does, remove everything from "
                                       "ADD_DATE to the end of its tag: the dates and all that follows them "
                                       "there (icons, tags) go too;"),
        std::string::npos)
        << help.out;

    TempDir dir;
    const std::string input = dir.file("in.html");
    // HREF stands before ADD_DATE and must survive; ICON and TAGS stand after it in the same tag
    // and must go with the date.
    writeFile(input, "<DL><p>\n<DT><A HREF=\"https://example.org/\" ADD_DATE=\"1700000000\" "
                     "ICON=\"data:image/png;base64,AAAA\" TAGS=\"news\">News</A>\n</DL><p>\n");
    const ProgramResult run = runConverter({"-d", input});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    // The tag closes right after the address, which shows that the whole run was cut. The title is
    // written as title, dash and URL, since -d does not turn off the rewriting of titles.
    EXPECT_NE(run.out.find("<A HREF=\"https://example.org/\">News - https://example.org/</A>"),
              std::string::npos)
        << run.out;
    for (const char* gone : {"ADD_DATE", "ICON", "TAGS"})
        EXPECT_EQ(run.out.find(gone), std::string::npos) << gone << " in " << run.out;
}

struct UsageRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string problem; // what the first line of standard error says
};

TEST(CommandLine, UsageErrorSaysWhatWasWrongAndExitsWithTwo)
{
    TempDir dir;
    const std::string input = dir.file("in.html");
    const std::string secondInput = dir.file("second.html");
    // Both inputs exist and hold real bookmarks, so that what a row complains about is its
    // arguments.
    writeFile(input, SampleBookmarks);
    writeFile(secondInput, SampleBookmarks);
    // Only the name is made, not the file: the path must still be absent after the runs.
    const std::string notAFolder = dir.file("not-a-folder.html");
    const std::string folder = dir.file("out");
    // Has to exist before the runs, so that the row with standard input gets as far as the
    // complaint about the missing name.
    std::filesystem::create_directory(folder);

    // An option tested without its value stands last, or the next argument would be taken as the
    // value. "--fo" is ambiguous because it begins both --format and --folder. Rows without -f run
    // as html, which is why --folder or --sort alone is refused there; the rows on wrong sort keys
    // pass -f json to get past that.
    const UsageRow rows[] = {
        {"unknown long option", {"--bogus", input}, "unrecognized option '--bogus'"},
        {"unknown short option", {"-x", input}, "invalid option -- 'x'"},
        {"option without its value", {input, "-o"}, "option requires an argument -- 'o'"},
        {"abbreviation of two options", {"--fo", "csv", input}, "option '--fo' is ambiguous"},
        {"value given to a flag", {"--stats=yes", input}, "option '--stats' doesn't allow an argument"},
        {"unknown format", {"-f", "xml", input}, "invalid argument 'xml' for '--format'"},
        {"unknown style", {"--style=slash", input}, "invalid argument 'slash' for '--style'"},
        {"several inputs without -o", {input, secondInput}, "several inputs need -o FOLDER"},
        {"several inputs into a file", {"-o", notAFolder, input, secondInput}, "is not a folder"},
        {"standard input into a folder", {"-o", folder, "-"}, "standard input has no name"},
        {"--bom outside csv", {"-f", "json", "--bom", input}, "--bom applies to csv only"},
        {"--spreadsheet outside csv", {"--spreadsheet", input}, "--spreadsheet applies to csv only"},
        {"--folder with html", {"--folder", "Toolbar", input}, "do not apply to html"},
        {"--unique with html", {"--unique", input}, "do not apply to html"},
        {"--prune-empty with html", {"--prune-empty", input}, "do not apply to html"},
        {"--sort with html", {"--sort=title", input}, "do not apply to html"},
        {"unknown sort key, the keys listed",
         {"-f", "json", "--sort=size", input},
         "invalid argument 'size' for '--sort'; keys: title, url, added or visited, each may be followed by "
         ",folders-first"},
        {"unknown sort modifier",
         {"-f", "json", "--sort=title,backwards", input},
         "invalid argument 'title,backwards'"},
        {"sort modifier alone", {"-f", "json", "--sort=folders-first", input}, "for '--sort'"},
        {"sort without its key", {"-f", "json", input, "--sort"}, "option '--sort' requires an argument"},
        {"a charset nobody knows",
         {"--from-charset=x-no-such-set", "-f", "csv", input},
         "invalid argument 'x-no-such-set' for '--from-charset'"},
    };
    for (const UsageRow& row : rows) {
        const ProgramResult run = runConverter(row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        // Searching backwards from position 0 can match only at the very start, so this checks
        // that the line begins with the program's name.
        EXPECT_EQ(firstLine.rfind("orvilane-convert: ", 0), 0u) << row.name << ": " << run.err;
        EXPECT_NE(firstLine.find(row.problem), std::string::npos) << row.name << ": " << run.err;
        // Skips the first line and its line break; what remains must be exactly the hint about
        // --help, with nothing after it.
        EXPECT_EQ(run.err.substr(firstLine.size() + 1), tryHelpLine()) << row.name << ": " << run.err;
    }
    // Nothing was written for any of them.
    EXPECT_FALSE(std::filesystem::exists(notAFolder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

} // namespace

// The command line of orvilane-convert: --help and --version, and the usage errors that stop a run
// before anything is read or written.
#include "ConverterRun.h"
#include "OrvilaneVersion.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct AnswerRow {
    const char* name;
    std::vector<std::string> arguments;
    std::string firstLine;
};

TEST(CommandLine, HelpAndVersionGoToStandardOutput)
{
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
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), row.firstLine) << row.name;
        EXPECT_EQ(run.err, "") << row.name;
    }
}

TEST(CommandLine, HelpNamesEveryOptionAndFormat)
{
    const ProgramResult run = runConverter({"--help"});
    const char* const names[] = {"--format", "--style", "--remove-dates", "--output",  "--folder", "--unique",
                                 "--bom",    "--stats", "--help",         "--version", "html",     "text",
                                 "markdown", "csv",     "json",           "urls",      "dash",     "paren",
                                 "--check-links", "--drop-dead", "--update-moved", "--per-host",
                                 "--connections", "--timeout", "--user-agent"};
    for (const char* name : names)
        EXPECT_NE(run.out.find(name), std::string::npos) << name;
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
    writeFile(input, SampleBookmarks);
    writeFile(secondInput, SampleBookmarks);
    const std::string notAFolder = dir.file("not-a-folder.html");
    const std::string folder = dir.file("out");
    std::filesystem::create_directory(folder);

    const UsageRow rows[] = {
        {"unknown long option", {"--bogus", input}, "unrecognized option '--bogus'"},
        {"unknown short option", {"-x", input}, "invalid option -- 'x'"},
        {"option without its value", {input, "-o"}, "option requires an argument -- 'o'"},
        {"abbreviation of two options", {"--fo", "csv", input}, "option '--fo' is ambiguous"},
        {"value given to a flag", {"--unique=yes", input}, "option '--unique' doesn't allow an argument"},
        {"unknown format", {"-f", "xml", input}, "invalid argument 'xml' for '--format'"},
        {"unknown style", {"--style=slash", input}, "invalid argument 'slash' for '--style'"},
        {"several inputs without -o", {input, secondInput}, "several inputs need -o FOLDER"},
        {"several inputs into a file", {"-o", notAFolder, input, secondInput}, "is not a folder"},
        {"standard input into a folder", {"-o", folder, "-"}, "standard input has no name"},
        {"--bom outside csv", {"-f", "json", "--bom", input}, "--bom applies to csv only"},
        {"--folder with html", {"--folder", "Toolbar", input}, "do not apply to html"},
        {"--unique with html", {"--unique", input}, "do not apply to html"},
    };
    for (const UsageRow& row : rows) {
        const ProgramResult run = runConverter(row.arguments);
        EXPECT_EQ(run.exitCode, 2) << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        const std::string firstLine = run.err.substr(0, run.err.find('\n'));
        EXPECT_EQ(firstLine.rfind("orvilane-convert: ", 0), 0u) << row.name << ": " << run.err;
        EXPECT_NE(firstLine.find(row.problem), std::string::npos) << row.name << ": " << run.err;
        EXPECT_EQ(run.err.substr(firstLine.size() + 1), tryHelpLine()) << row.name << ": " << run.err;
    }
    // Nothing was written for any of them.
    EXPECT_FALSE(std::filesystem::exists(notAFolder));
    EXPECT_TRUE(std::filesystem::is_empty(folder));
}

} // namespace

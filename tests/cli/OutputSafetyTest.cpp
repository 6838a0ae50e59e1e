// What orvilane-convert never does: overwrite an input, leave a partial file behind, stop a batch
// at the first failed input, or call a failed write a success.
#include "ConverterRun.h"
#include "LineList.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::set<std::string> namesIn(const std::string& folder)
{
    const std::vector<std::string> names = filesIn(folder);
    return {names.begin(), names.end()};
}

TEST(OutputSafety, AFailedInputLeavesNoFileAndTheOthersAreStillConverted)
{
    TempDir dir;
    const std::string first = dir.file("first.html");
    const std::string missing = dir.file("missing.html");
    const std::string folder = dir.file("folder.html"); // a folder where a file is expected
    const std::string tooLong = dir.file("too-long.html");
    const std::string last = dir.file("last.html");
    writeFile(first, SampleBookmarks);
    fs::create_directory(folder);
    writeFile(tooLong, std::string(LineList::MaxLines + 1, '\n'));
    writeFile(last, SampleBookmarks);
    const std::string out = dir.file("out");
    fs::create_directory(out);

    const ProgramResult run = runConverter({"-o", out, first, missing, folder, tooLong, last});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "orvilane-convert: " + missing + ": File not found\n" + "orvilane-convert: " + folder +
                           ": File access denied\n" + "orvilane-convert: " + tooLong +
                           ": List index out of bounds\n");
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"first.html", "last.html"}));
    const ProgramResult alone = runConverter({first});
    EXPECT_TRUE(readFile(out + "/first.html") == alone.out);
    EXPECT_TRUE(readFile(out + "/last.html") == alone.out);
}

TEST(OutputSafety, AFolderTheFileDoesNotHaveFailsThatInput)
{
    TempDir dir;
    const std::string input = dir.file("sample.html");
    writeFile(input, SampleBookmarks);
    const std::string output = dir.file("toolbar.json");
    const ProgramResult run = runConverter({"-f", "json", "--folder", "Nowhere/Else", "-o", output, input});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "orvilane-convert: " + input + ": Folder not found: Nowhere/Else\n");
    EXPECT_FALSE(fs::exists(output));
}

struct OverwriteRow {
    const char* name;
    // Makes the files in the folder and gives the arguments and the input file that must not change.
    std::function<std::vector<std::string>(const TempDir&)> arrange;
    bool inputOnStandardInput;
};

TEST(OutputSafety, AnInputIsNeverOverwritten)
{
    const OverwriteRow rows[] = {
        {"-o names the input",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-o", dir.file("in.html"), dir.file("in.html")};
         },
         false},
        {"-o names it by another path",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-o", dir.file("./in.html"),
                                             dir.file("../") + dir.path().filename().string() + "/in.html"};
         },
         false},
        {"-o is a symbolic link to the input",
         [](const TempDir& dir) {
             fs::create_symlink(dir.file("in.html"), dir.file("link.html"));
             return std::vector<std::string>{"-o", dir.file("link.html"), dir.file("in.html")};
         },
         false},
        {"-o is a hard link to the input",
         [](const TempDir& dir) {
             fs::create_hard_link(dir.file("in.html"), dir.file("hard.html"));
             return std::vector<std::string>{"-o", dir.file("hard.html"), dir.file("in.html")};
         },
         false},
        {"the folder's NAME.EXT is another input",
         [](const TempDir& dir) {
             writeFile(dir.file("other.htm"), SampleBookmarks);
             return std::vector<std::string>{"-o", dir.path().string(), dir.file("other.htm"),
                                             dir.file("in.html")};
         },
         false},
        {"-o is the file on standard input",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-o", dir.file("in.html")};
         },
         true},
    };
    for (const OverwriteRow& row : rows) {
        TempDir dir;
        const std::string input = dir.file("in.html");
        writeFile(input, SampleBookmarks);
        ProgramStreams streams;
        if (row.inputOnStandardInput)
            streams.input = input;
        const ProgramResult run = runConverter(row.arrange(dir), streams);
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_NE(run.err.find(": will not overwrite the input file "), std::string::npos)
            << row.name << ": " << run.err;
        EXPECT_EQ(readFile(input), SampleBookmarks) << row.name;
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(input))) << row.name;
    }
}

TEST(OutputSafety, TwoInputsOfOneNameKeepTheFirstAndFailTheOther)
{
    TempDir dir;
    fs::create_directory(dir.file("x"));
    fs::create_directory(dir.file("y"));
    fs::create_directory(dir.file("out"));
    const std::string first = dir.file("x/list.html");
    const std::string second = dir.file("y/list.htm");
    writeFile(first, SampleBookmarks);
    writeFile(second, "<DL><p>\n<DT><A HREF=\"https://example.org/other\">Other</A>\n</DL><p>\n");

    const ProgramResult run = runConverter({"-f", "urls", "-o", dir.file("out"), first, second});
    EXPECT_EQ(run.exitCode, 1);
    const std::string output = (fs::path(dir.file("out")) / "list.txt").string();
    EXPECT_EQ(run.err, "orvilane-convert: " + second + ": will not overwrite just-created " + output + "\n");
    EXPECT_EQ(namesIn(dir.file("out")), std::set<std::string>{"list.txt"});
    EXPECT_EQ(readFile(output), runConverter({"-f", "urls", first}).out);
}

struct WriteFailureRow {
    const char* name;
    std::function<std::vector<std::string>(const TempDir&)> arguments;
    std::optional<std::string> standardOutput;
    std::function<std::string(const TempDir&)> message;
};

TEST(OutputSafety, AFailedWriteIsAFailure)
{
    const WriteFailureRow rows[] = {
        {"standard output on a full device",
         [](const TempDir& dir) { return std::vector<std::string>{dir.file("in.html")}; }, "/dev/full",
         [](const TempDir&) { return std::string("Stream write error"); }},
        {"-o a full device",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-f", "csv", "-o", "/dev/full", dir.file("in.html")};
         },
         std::nullopt, [](const TempDir&) { return std::string("Stream write error"); }},
        {"-o through a file as if it were a folder",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-o", dir.file("in.html") + "/out.html", dir.file("in.html")};
         },
         std::nullopt,
         [](const TempDir& dir) { return "Cannot create file " + dir.file("in.html") + "/out.html"; }},
    };
    for (const WriteFailureRow& row : rows) {
        TempDir dir;
        const std::string input = dir.file("in.html");
        writeFile(input, SampleBookmarks);
        ProgramStreams streams;
        streams.output = row.standardOutput;
        const ProgramResult run = runConverter(row.arguments(dir), streams);
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_EQ(run.err, "orvilane-convert: " + input + ": " + row.message(dir) + "\n") << row.name;
        EXPECT_EQ(namesIn(dir.path().string()), std::set<std::string>{"in.html"}) << row.name;
    }
}

} // namespace

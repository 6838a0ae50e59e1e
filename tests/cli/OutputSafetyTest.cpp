// What orvilane-convert never does: overwrite an input, leave a partial file behind, stop a batch
// at the first failed input, or call a failed write a success.
#include "ConverterRun.h"
#include "LineList.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <poll.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Puts the names in a set, so a comparison does not depend on the order in which the folder lists
// its files. An empty folder gives an empty set.
std::set<std::string> namesIn(const std::string& folder)
{
    const std::vector<std::string> names = filesIn(folder);
    return {names.begin(), names.end()};
}

// Tells the moment a file is made in a folder, so that a test can catch a program in the middle
// of writing it.
class FolderWatch
{
public:
    // The watch starts here, and files made earlier are not reported, so construct it before
    // starting the program that is to be caught.
    explicit FolderWatch(const std::string& folder) : fd_(::inotify_init1(IN_CLOEXEC))
    {
        if (fd_ < 0 || ::inotify_add_watch(fd_, folder.c_str(), IN_CREATE) < 0)
            throw std::runtime_error("cannot watch " + folder);
    }
    ~FolderWatch() { ::close(fd_); }
    // The object owns its descriptor. A copy would close the same number a second time, perhaps
    // after it had been given to another file.
    FolderWatch(const FolderWatch&) = delete;
    FolderWatch& operator=(const FolderWatch&) = delete;

    // Gives true once a creation is waiting to be read, and false when timeoutMs passes or poll
    // itself fails. The event is not read from the descriptor, so after one true answer later
    // calls return true at once; use one watch for one wait.
    bool waitForNewFile(int timeoutMs) const
    {
        pollfd ready{fd_, POLLIN, 0};
        return ::poll(&ready, 1, timeoutMs) == 1;
    }

private:
    int fd_;
};

// Three inputs that fail in different ways stand between two good ones, so last.html is converted
// only if the batch goes on after each kind of failure.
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
    // One newline more than LineList::MaxLines, the smallest excess that is sure to pass the
    // limit. The limit applies to html, the format used here because no -f is given.
    writeFile(tooLong, "<DL><p>" + std::string(LineList::MaxLines + 1, '\n'));
    writeFile(last, SampleBookmarks);
    const std::string out = dir.file("out");
    fs::create_directory(out);

    const ProgramResult run = runConverter({"-o", out, first, missing, folder, tooLong, last});
    // One failed input is enough for status 1, even though two of the five were converted.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The whole of standard error is compared, so this also fixes the order of the messages, which
    // is that of the arguments, and rules out any line about the two good inputs.
    EXPECT_EQ(run.err, "orvilane-convert: " + missing + ": No such file or directory\n" +
                           "orvilane-convert: " + folder + ": Is a directory\n" + "orvilane-convert: " +
                           tooLong + ": more than " + std::to_string(LineList::MaxLines) +
                           " lines (List index out of bounds); the other formats have no limit\n");
    // The exact set of names catches a temporary or partial file under any name, not only under
    // the names of the failed inputs.
    EXPECT_EQ(namesIn(out), (std::set<std::string>{"first.html", "last.html"}));
    // Both good inputs hold the same bookmarks, so one run to standard output gives the expected
    // content for both files in the folder.
    const ProgramResult alone = runConverter({first});
    EXPECT_TRUE(readFile(out + "/first.html") == alone.out);
    EXPECT_TRUE(readFile(out + "/last.html") == alone.out);
}

// The input itself can be read here; the failure comes from what is asked of it. The output must
// still not exist afterwards, not even as an empty file.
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

// One way of making the output and an input the same file. arrange runs after in.html has been
// written, because the link rows need it to exist.
struct OverwriteRow {
    const char* name;
    // Makes the files in the folder and gives the arguments and the input file that must not change.
    std::function<std::vector<std::string>(const TempDir&)> arrange;
    // When true, in.html is not among the arguments and is opened as standard input instead, so
    // the program has no input path to compare with the output's.
    bool inputOnStandardInput;
};

// Each row reaches the same file by a different route. Comparing the two paths as text would catch
// only the first; the links and standard input need the identity of the file itself.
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
             // For a folder /tmp/d these are /tmp/d/./in.html and /tmp/d/../d/in.html: different
             // strings, one file.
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
             // A hard link has no target to resolve. Both names are equal entries for one file, so
             // resolving the paths would still leave two different ones.
             fs::create_hard_link(dir.file("in.html"), dir.file("hard.html"));
             return std::vector<std::string>{"-o", dir.file("hard.html"), dir.file("in.html")};
         },
         false},
        {"the folder's NAME.EXT is another input",
         [](const TempDir& dir) {
             // With a folder for -o the output is named after the input. As html, in.html would
             // become in.html in this folder, which is the input itself.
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
        // A new folder for each row keeps the links and extra files of one row from affecting the
        // next.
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
        // symlink_status does not follow links, so this fails if the input's name has been turned
        // into a link, even to a file with the right content.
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
    EXPECT_EQ(run.err,
              "orvilane-convert: " + second + ": will not overwrite just-created '" + output + "'\n");
    EXPECT_EQ(namesIn(dir.file("out")), std::set<std::string>{"list.txt"});
    EXPECT_EQ(readFile(output), runConverter({"-f", "urls", first}).out);
}

// One output that cannot be written. Both functions take the row's folder because the arguments
// and the expected message contain paths that exist only once the folder is made.
struct WriteFailureRow {
    const char* name;
    std::function<std::vector<std::string>(const TempDir&)> arguments;
    // Without a value, standard output is captured as usual; with one, it is opened on that file.
    std::optional<std::string> standardOutput;
    // What follows "orvilane-convert: ": the output that failed and the system's reason for it.
    std::function<std::string(const TempDir&)> message;
};

TEST(OutputSafety, AFailedWriteIsAFailureThatSaysWhy)
{
    const WriteFailureRow rows[] = {
        {"standard output on a full device",
         [](const TempDir& dir) { return std::vector<std::string>{dir.file("in.html")}; }, "/dev/full",
         [](const TempDir&) { return std::string("write error: No space left on device"); }},
        {"-o a full device",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-f", "csv", "-o", "/dev/full", dir.file("in.html")};
         },
         std::nullopt,
         [](const TempDir&) { return std::string("error writing '/dev/full': No space left on device"); }},
        {"-o in a folder that does not exist",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-o", dir.file("missing/out.html"), dir.file("in.html")};
         },
         std::nullopt,
         [](const TempDir& dir) {
             return "cannot create '" + dir.file("missing/out.html") + "': No such file or directory";
         }},
        {"-o through a file as if it were a folder",
         [](const TempDir& dir) {
             // Here in.html is a regular file used as a folder in the path, which the system
             // reports as "Not a directory" rather than as a missing file.
             return std::vector<std::string>{"-o", dir.file("in.html") + "/out.html", dir.file("in.html")};
         },
         std::nullopt,
         [](const TempDir& dir) {
             return "cannot create '" + dir.file("in.html") + "/out.html': Not a directory";
         }},
        // sysfs takes no new files from anyone, root included.
        {"-o where no one may create a file",
         [](const TempDir& dir) {
             return std::vector<std::string>{"-f", "json", "-o", "/sys/orvilane-out.json",
                                             dir.file("in.html")};
         },
         std::nullopt,
         [](const TempDir&) {
             return std::string("cannot create '/sys/orvilane-out.json': Permission denied");
         }},
    };
    for (const WriteFailureRow& row : rows) {
        TempDir dir;
        const std::string input = dir.file("in.html");
        writeFile(input, SampleBookmarks);
        ProgramStreams streams;
        streams.output = row.standardOutput;
        const ProgramResult run = runConverter(row.arguments(dir), streams);
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_EQ(run.err, "orvilane-convert: " + row.message(dir) + "\n") << row.name;
        // Only the input may remain, so neither a partial output nor a temporary file was left
        // beside it.
        EXPECT_EQ(namesIn(dir.path().string()), std::set<std::string>{"in.html"}) << row.name;
    }
}

// Bookmarks enough that their html fills a pipe, so that a writer that nobody reads must wait
// until the reader has gone.
std::string bookmarksFillingAPipe()
{
    std::string text = "<DL><p>\n";
    // Each line is 50 characters plus the number twice, 58 for four digits, or about 288 kB in
    // all. A Linux pipe holds 64 KiB by default.
    for (int i = 0; i < 5000; ++i)
        text += "<DT><A HREF=\"https://example.org/page/" + std::to_string(i) + "\">Page " +
                std::to_string(i) + "</A>\n";
    return text + "</DL><p>\n";
}

TEST(OutputSafety, APipeWhoseReaderHasGoneIsABrokenPipe)
{
    // A program started with SIGPIPE ignored (as some launchers start theirs) is told EPIPE
    // instead of being stopped; the reader here ends without reading anything.
    TempDir dir;
    const std::string input = dir.file("in.html");
    writeFile(input, bookmarksFillingAPipe());
    // The shell takes the converter as $0 and the input as $1, so neither path needs quoting
    // inside the script. An ignored signal stays ignored in the programs the shell starts, and the
    // final exit 0 keeps the pipeline's status out of the result.
    const ProgramResult run =
        runProgram({"sh", "-c", "trap '' PIPE; \"$0\" \"$1\" | true; exit 0", ORVILANE_CONVERT, input});
    EXPECT_EQ(run.err, "orvilane-convert: write error: Broken pipe\n");
}

struct SignalRow {
    const char* name;
    int signal;
};

TEST(OutputSafety, ASignalWhileWritingLeavesNoTemporaryFile)
{
    // Large enough that writing and syncing it takes long after its temporary file appears.
    TempDir source;
    // The input lies in a folder of its own, so the first file made in the watched folder comes
    // from the converter.
    const std::string input = source.file("big.html");
    {
        std::string text = "<DL><p>\n";
        const std::string title(200, 't');
        // Each link takes about 245 bytes, 200 of them title, which makes a file of roughly 24 MB.
        for (int i = 0; i < 100000; ++i)
            text += "<DT><A HREF=\"https://example.org/" + std::to_string(i) + "\">" + title + "</A>\n";
        writeFile(input, text + "</DL><p>\n");
    }
    const SignalRow rows[] = {{"Ctrl-C", SIGINT}, {"kill", SIGTERM}, {"the terminal closed", SIGHUP}};
    for (const SignalRow& row : rows) {
        TempDir dir;
        const std::string output = dir.file("out.json");
        // Must come before the program starts, or its temporary file could be made before anyone
        // is watching.
        const FolderWatch watch(dir.path().string());
        RunningProgram program({ORVILANE_CONVERT, "-f", "json", "-o", output, input});
        // The program is held still as soon as it makes its temporary file, and signalled there.
        ASSERT_TRUE(watch.waitForNewFile(30000)) << row.name;
        ::kill(program.pid(), SIGSTOP);
        int status = 0;
        // WUNTRACED makes waitpid return when the program stops as well as when it ends. Only
        // after that is the folder sure to stay as it is while it is listed.
        ASSERT_EQ(::waitpid(program.pid(), &status, WUNTRACED), program.pid()) << row.name;
        ASSERT_TRUE(WIFSTOPPED(status)) << row.name;
        const std::set<std::string> whileWriting = namesIn(dir.path().string());
        ::kill(program.pid(), row.signal);
        ::kill(program.pid(), SIGCONT);
        // The signal was sent while the program was stopped, so it is already pending when SIGCONT
        // lets it run. The checks on the listing come after this wait, so that failing one does
        // not leave a stopped program behind.
        const ProgramResult run = program.wait();
        ASSERT_EQ(whileWriting.size(), 1u) << row.name;
        // rfind with position 0 can match only at the start, so this asks whether the name begins
        // with ".out.json.".
        ASSERT_NE(whileWriting.begin()->rfind(".out.json.", 0), std::string::npos)
            << row.name << ": " << *whileWriting.begin();
        // The program must be ended by the signal itself, not exit with a status of its own after
        // cleaning up, so that whoever started it can see what stopped it.
        EXPECT_EQ(run.signal, row.signal) << row.name << ": " << run.err;
        EXPECT_EQ(namesIn(dir.path().string()), std::set<std::string>{}) << row.name;
    }
}

} // namespace

// What orvilane-convert says on standard error, and with which exit status: --help and --version
// that cannot be written, a closed standard input or output, inputs with no bookmark list, a
// Ctrl-Z that ends a file early, a read-only output folder, and file names that need quoting.
#include "Conversion.h"
#include "ConverterRun.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// On Linux every write to /dev/full fails with ENOSPC. Short texts such as these can sit in a
// buffer until the final flush, so a program that ignored the flush's result would wrongly exit
// with 0.
TEST(Messages, HelpAndVersionThatCannotBeWrittenFail)
{
    for (const char* option : {"--help", "--version"}) {
        ProgramStreams streams;
        streams.output = "/dev/full";
        const ProgramResult run = runConverter({option}, streams);
        EXPECT_EQ(run.exitCode, 1) << option;
        EXPECT_EQ(run.err, "orvilane-convert: write error: No space left on device\n") << option;
    }
}

struct ClosedStreamRow {
    const char* name;
    std::string shellCommand; // run by sh with the program as $0 and the sample file as $1
    // The text after the program's name, without the line end.
    std::string message;
};

TEST(Messages, AClosedStandardStreamIsAFailure)
{
    TempDir dir;
    const std::string input = dir.file("in.html");
    writeFile(input, SampleBookmarks);
    // In the shell, <&- closes descriptor 0 and >&- closes descriptor 1. With exec the program
    // replaces sh, so the exit status and the messages are its own.
    const ClosedStreamRow rows[] = {
        {"no FILE, standard input closed", "exec \"$0\" <&-", "standard input: Bad file descriptor"},
        {"\"-\", standard input closed", "exec \"$0\" -f json - <&-", "standard input: Bad file descriptor"},
        {"standard input closed, the result going to a file", "exec \"$0\" -o \"$1.out\" <&-",
         "standard input: Bad file descriptor"},
        {"standard output closed", "exec \"$0\" \"$1\" >&-", "write error: Bad file descriptor"},
    };
    for (const ClosedStreamRow& row : rows) {
        // Passing the program and the file as $0 and $1 keeps their paths out of the script text,
        // so they need no escaping there.
        const ProgramResult run = runProgram({"sh", "-c", row.shellCommand, ORVILANE_CONVERT, input});
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_EQ(run.err, "orvilane-convert: " + row.message + "\n") << row.name;
        EXPECT_EQ(run.out, "") << row.name;
        // The third row names this file as its output; a failed read of standard input must not
        // leave it behind.
        EXPECT_FALSE(fs::exists(input + ".out")) << row.name;
    }
}

struct NotBookmarksRow {
    const char* name;
    std::string bytes;
};

TEST(Messages, AnInputWithNoBookmarkListIsRefused)
{
    // The first row feeds the converter its own executable, which covers binary input. The bytes
    // are held in std::string, so zero bytes are kept.
    const NotBookmarksRow rows[] = {
        {"a program", readFile(ORVILANE_CONVERT)},
        {"a README", "# Bookmarks\n\nExport them from the browser first.\n"},
        {"a csv", "title,url\nAlpha,https://example.org/a\n"},
        {"an HTML page", "<!DOCTYPE html>\n<html><body><p>No bookmarks here.</p></body></html>\n"},
        {"an empty file", ""},
    };
    for (const char* format : {"html", "json", "urls"}) {
        for (const NotBookmarksRow& row : rows) {
            // A new folder for each pair of row and format, so an output found below can only come
            // from this run.
            TempDir dir;
            const std::string input = dir.file("input.html");
            writeFile(input, row.bytes);
            const std::string where = std::string(row.name) + " as " + format;

            const ProgramResult named = runConverter({"-f", format, "-o", dir.file("out"), input});
            EXPECT_EQ(named.exitCode, 1) << where;
            EXPECT_EQ(named.err, "orvilane-convert: " + input + ": not a bookmark file\n") << where;
            EXPECT_FALSE(fs::exists(dir.file("out"))) << where;

            // The same bytes through a pipe must be refused in the same way, with "standard input"
            // in place of the file's name.
            ProgramStreams piped;
            piped.pipedInput = row.bytes;
            const ProgramResult fromPipe = runConverter({"-f", format}, piped);
            EXPECT_EQ(fromPipe.exitCode, 1) << where << ", from a pipe";
            EXPECT_EQ(fromPipe.err, "orvilane-convert: standard input: not a bookmark file\n") << where;
            EXPECT_EQ(fromPipe.out, "") << where << ", from a pipe";
        }
    }
}

// The counterpart of the refusals above: a list with nothing in it is still a list, so the run
// succeeds silently and writes a document without URLs.
TEST(Messages, AnEmptyButRealExportIsConverted)
{
    TempDir dir;
    const std::string input = dir.file("empty.html");
    writeFile(input, "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n<TITLE>Bookmarks</TITLE>\n<H1>Bookmarks</H1>\n"
                     "<DL><p>\n</DL><p>\n");
    for (const char* format : {"html", "json"}) {
        const ProgramResult run = runConverter({"-f", format, input});
        EXPECT_EQ(run.exitCode, 0) << format << ": " << run.err;
        EXPECT_EQ(run.err, "") << format;
        EXPECT_NE(run.out, "") << format;
    }
    const ProgramResult json = runConverter({"-f", "json", input});
    EXPECT_TRUE(jsonUrls(nlohmann::json::parse(json.out)).empty());
}

struct CtrlZRow {
    const char* name;
    std::string bytes;
    std::size_t line; // of the warning; 0 for none
};

TEST(Messages, ACtrlZThatEndsTheFileEarlyIsWarnedOf)
{
    const std::string head = "<DL><p>\n<DT><A HREF=\"https://example.org/a\" ADD_DATE=\"1\">Alpha</A>\n";
    const std::string tail = "<DT><A HREF=\"https://example.org/b\">Beta</A>\n</DL><p>\n";
    const CtrlZRow rows[] = {
        {"inside a line", head + "<DT><A HR\x1a" + tail, 3},
        {"at the start of a line", head + "\x1a" + tail, 3},
        {"on the first line", "<DL>\x1a<p>\n" + tail, 1},
        {"as the very last byte: nothing is cut off", head + tail + "\x1a", 0},
    };
    for (const CtrlZRow& row : rows) {
        TempDir dir;
        const std::string input = dir.file("in.html");
        writeFile(input, row.bytes);
        const std::string output = dir.file("out.html");
        const ProgramResult run = runConverter({"-d", "-o", output, input});
        EXPECT_EQ(run.exitCode, 0) << row.name << ": " << run.err;
        const std::string warning = row.line == 0 ? std::string()
                                                  : "orvilane-convert: " + input + ": line " +
                                                        std::to_string(row.line) +
                                                        ": the file ends at a Ctrl-Z byte; the rest is not "
                                                        "converted\n";
        EXPECT_EQ(run.err, warning) << row.name;
        // The bytes are the window's for the same file: the lines before the Ctrl-Z.
        LineList lines;
        // Converts the same file by direct calls, with the dash style that -d selects, to get the
        // bytes the program's output is compared with.
        ConvertBookmarkFile(input, UrlStyle::Dash, true, lines);
        const std::string saved = dir.file("saved-by-the-window.html");
        SaveConvertedLines(lines, saved);
        // Comparing inside EXPECT_TRUE keeps a failure to the row's name instead of printing both
        // files.
        EXPECT_TRUE(readFile(output) == readFile(saved)) << row.name;

        ProgramStreams piped;
        piped.pipedInput = row.bytes;
        const ProgramResult fromPipe = runConverter({"-d"}, piped);
        EXPECT_EQ(fromPipe.exitCode, 0) << row.name;
        if (row.line != 0) {
            EXPECT_EQ(fromPipe.err, "orvilane-convert: standard input: line " + std::to_string(row.line) +
                                        ": the file ends at a Ctrl-Z byte; the rest is not converted\n")
                << row.name;
        }
        // Piped input must give the same bytes as the named file, so the cut at the Ctrl-Z falls
        // in the same place.
        EXPECT_TRUE(fromPipe.out == readFile(saved)) << row.name;
    }
}

TEST(Messages, AReadOnlyFileSystemIsSaidSo)
{
    // A read-only mount of one's own, in a user and mount namespace of the run's own, stops root
    // too; where the system allows no such namespace the row cannot be made.
    TempDir dir;
    const std::string input = dir.file("in.html");
    writeFile(input, SampleBookmarks);
    const std::string mounted = dir.file("read-only");
    fs::create_directory(mounted);
    // The probe makes the same mount without the converter, which tells a system that forbids it
    // from a converter that fails. The mount belongs to the namespace and disappears with it, so
    // the folder outside stays as it was and the real run has to mount again.
    const ProgramResult probe = runProgram({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                                            "mount -t tmpfs -o ro none \"$0\"", mounted});
    if (probe.exitCode != 0)
        GTEST_SKIP() << "no read-only mount can be made here (unshare and mount said: " << probe.err << ")";
    // Here $0 is the converter, $1 the mounted folder and $2 the input. The && starts the
    // converter only once the mount is in place, and the input lies outside the read-only folder,
    // so creating the output is what fails.
    const ProgramResult run =
        runProgram({"unshare", "--user", "--map-root-user", "--mount", "sh", "-c",
                    "mount -t tmpfs -o ro none \"$1\" && exec \"$0\" -o \"$1/out.html\" \"$2\"",
                    ORVILANE_CONVERT, mounted, input});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.err, "orvilane-convert: cannot create '" + mounted + "/out.html': Read-only file system\n");
}

struct QuotingRow {
    const char* name;
    std::string fileName; // inside the test's folder
    std::string shown;    // as the message shows the whole name, D/ standing for the folder
};

// Names are shown as coreutils shows them: plain when plain is unambiguous, else quoted for a
// shell, with what cannot be shown written as $'...'. Whatever the form, a shell reading it back
// gets the name itself.
TEST(Messages, FileNamesAreQuotedAsCoreutilsQuotesThem)
{
    // Bytes that cannot be shown are written in octal: 0x1b is 33 and 0xff is 377. A name with a
    // single quote goes into double quotes, but with a dollar as well it needs '\'' inside single
    // quotes, because double quotes would let the shell expand $HOME.
    const QuotingRow rows[] = {
        {"plain", "plain.html", "D/plain.html"},
        {"a newline", "two\nlines.html", "'D/two'$'\\n''lines.html'"},
        {"an escape sequence", "\x1b[31mred.html", "'D/'$'\\033''[31mred.html'"},
        {"a space", "my bookmarks.html", "'D/my bookmarks.html'"},
        {"a colon, which would end the name", "a:b.html", "'D/a:b.html'"},
        {"a single quote", "it's.html", "\"D/it's.html\""},
        {"a single quote and a dollar", "it's $HOME.html", "'D/it'\\''s $HOME.html'"},
        {"a byte that is no UTF-8", "x\xffy.html", "'D/x'$'\\377''y.html'"},
        {"UTF-8 letters", "caf\xc3\xa9.html", "D/caf\xc3\xa9.html"},
    };
    TempDir dir;
    for (const QuotingRow& row : rows) {
        const std::string missing = dir.file(row.fileName);
        std::string shown = row.shown;
        // Only the first "D/" is replaced. At most an opening quote stands before it, so that
        // quote stays in front of the real folder.
        shown.replace(shown.find("D/"), 2, dir.path().string() + "/");
        const ProgramResult run = runConverter({missing});
        EXPECT_EQ(run.exitCode, 1) << row.name;
        EXPECT_EQ(run.err, "orvilane-convert: " + shown + ": No such file or directory\n") << row.name;
        // bash is named because $'...' is not understood by every sh. The shell removes the
        // quoting and printf %s prints the name without a line end, so the output can be compared
        // byte for byte.
        const ProgramResult readBack = runProgram({"bash", "-c", "printf %s " + shown});
        EXPECT_TRUE(readBack.out == missing)
            << row.name << ": a shell reads " << shown << " as " << readBack.out;
    }
    // An output's name is always quoted, as coreutils quotes what it cannot create.
    const ProgramResult run = runConverter({"-o", dir.file("no\nfolder/out.html"), dir.file("plain.html")});
    // Neither the input nor the output's folder exists, and the missing input is the one error
    // reported.
    EXPECT_EQ(run.err, "orvilane-convert: " + dir.file("plain.html") + ": No such file or directory\n");
    writeFile(dir.file("in.html"), SampleBookmarks);
    // The input exists now, so the run gets as far as creating the output and fails on the missing
    // folder.
    const ProgramResult create = runConverter({"-o", dir.file("no\nfolder/out.html"), dir.file("in.html")});
    EXPECT_EQ(create.err, "orvilane-convert: cannot create '" + dir.path().string() +
                              "/no'$'\\n''folder/out.html': No such file or directory\n");
}

} // namespace

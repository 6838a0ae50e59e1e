/*
 * Checks ConvertBookmarkFile and the reader, list and error types beneath it against files written
 * to a temporary folder. Tables give the bytes or the failing path and what must come out; the
 * reading rows run once through the whole conversion and again through BookmarkFileReader with
 * different block sizes. The line-limit and open-error tests also count open descriptors before
 * and after, so an error path that keeps the file open is caught. The last tests hold LineList's
 * limit and InOutError's code and message tables on their own.
 */
#include "BookmarkFileReader.h"
#include "Conversion.h"
#include "RowNames.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <exception>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

namespace {

using Lines = std::vector<std::string>;

Lines linesOf(const LineList& list)
{
    return Lines(list.begin(), list.end());
}

struct ReadCase {
    std::string name;
    std::string bytes;
    Lines expected;
    std::size_t ctrlZCutLine = 0; // the line of a Ctrl-Z with bytes after it
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing row is reported by its
// name instead of as raw object bytes.
void PrintTo(const ReadCase& row, std::ostream* os)
{
    *os << row.name;
}

// These three must stay above readCases: namespace-scope objects of one file are initialised in
// the order of their definitions, and the table copies them.
const std::string line300(300, 'x');
const std::string line70k(70 * 1024, 'y');
const std::string line600k(600 * 1024, 'z'); // longer than one read block

// An escape such as \x1a swallows every hex digit after it, so where a row goes on with "c" or "a"
// the literal is split in two; joined, \x1ac would be a single escape too large for a char. The
// cut line is set only in rows with bytes after the first Ctrl-Z.
const std::vector<ReadCase> readCases = {
    {"CR LF ends a line", "a\r\nb\r\n", {"a", "b"}},
    {"CR alone ends a line", "a\rb\r", {"a", "b"}},
    {"LF alone ends a line", "a\nb\n", {"a", "b"}},
    {"mixed line ends", "a\r\nb\rc\nd", {"a", "b", "c", "d"}},
    {"LF CR is two line ends", "a\n\rb", {"a", "", "b"}},
    {"LF after CR LF is an empty line", "a\r\n\nb", {"a", "", "b"}},
    {"empty lines are kept", "\r\n\r\n", {"", ""}},
    {"a lone line end is one empty line", "\n", {""}},
    {"last line without a line end", "a\r\nb", {"a", "b"}},
    {"empty file", "", {}},
    {"Ctrl-Z ends the file",
     "a\r\nb\x1a"
     "c\r\nd",
     {"a", "b"},
     2},
    {"Ctrl-Z at the start",
     "\x1a"
     "abc\r\n",
     {},
     1},
    {"Ctrl-Z right after CR", "a\r\x1a\nb", {"a"}, 2},
    {"Ctrl-Z as the last byte cuts nothing off", "a\r\nb\x1a", {"a", "b"}},
    {"Ctrl-Z as the last byte after a line end", "a\n\x1a", {"a"}},
    {"a second Ctrl-Z is after the first", "a\x1a\x1a", {"a"}, 1},
    {"line over 255 bytes is kept whole", line300 + "\r\nnext", {line300, "next"}},
    {"line over 64 KB is kept whole", line70k + "\nnext\n", {line70k, "next"}},
    {"line longer than a read block", "a\r" + line600k + "\r\nb", {"a", line600k, "b"}},
    {"NUL and high bytes are ordinary", std::string("a\0b\xe9\xff\n", 6), {std::string("a\0b\xe9\xff", 5)}},
};

class ReadRulesTest : public testing::TestWithParam<ReadCase>
{
protected:
    TempDir dir;
};

// None of the rows holds HREF or ADD_DATE, so the converted lines are the lines as read.
TEST_P(ReadRulesTest, ConvertBookmarkFileSplitsLinesAsTheRuleSays)
{
    const std::string fileName = dir.file("input.htm");
    writeFile(fileName, GetParam().bytes);
    LineList lines;
    // The stale line must be gone afterwards: expected holds only the file's lines, so the
    // conversion has to empty the list it is given.
    lines.add("left over from an earlier run");
    EXPECT_EQ(ConvertBookmarkFile(fileName, UrlStyle::Dash, true, lines), GetParam().ctrlZCutLine);
    EXPECT_EQ(linesOf(lines), GetParam().expected);
}

// Line ends and Ctrl-Z falling on block boundaries (a CR ending one block, its LF starting the
// next) must not change the lines.
TEST_P(ReadRulesTest, ReaderGivesTheSameLinesForEveryBlockSize)
{
    const std::string fileName = dir.file("input.htm");
    writeFile(fileName, GetParam().bytes);
    // Block size 1 puts an edge between every two bytes, 2, 3 and 5 move the edges about, and 4096
    // holds the short rows whole.
    for (std::size_t blockSize : {1, 2, 3, 5, 64, 4096}) {
        BookmarkFileReader reader(fileName, blockSize);
        Lines got;
        std::string_view line;
        while (reader.nextLine(line))
            got.emplace_back(line);
        reader.close();
        EXPECT_EQ(got, GetParam().expected) << "block size " << blockSize;
        EXPECT_EQ(reader.ctrlZCutLine(), GetParam().ctrlZCutLine) << "block size " << blockSize;
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadRulesTest, testing::ValuesIn(readCases),
                         [](const auto& info) { return testName(info.param.name); });

// The marks the reader notes as it meets each bracket are the ones found on the line read whole,
// wherever the block edges fall: on a bracket, between "<" and "/A", between a quote and ">", on a
// line end right after "<", or where a line runs across blocks.
TEST(BookmarkFileReaderTest, MarksAreTheLineRuleOnesForEveryBlockSize)
{
    TempDir dir;
    const std::string fileName = dir.file("input.htm");
    // Eight lines: the second ends with a lone CR and the third is a bare bracket. The last is cut
    // by the Ctrl-Z, so the quote and bracket after it must not count as that line's marks.
    writeFile(fileName, "<DT><A HREF=\"u\" ADD_DATE=\"1\">t</A>\r\n"
                        "x</a\r<\n\"<\r\n\">\"\"> </ADDRESS> </ \"\n"
                        "<a>\"</A>\"\">\n"
                        "no brackets\r\n"
                        "<\"</A\x1a\">");
    // The reference is read with blocks larger than the file, and its marks are computed by
    // TagMarks::of from each finished line, not taken from the ones the reader notes on the way.
    std::vector<std::pair<std::string, TagMarks>> expected;
    {
        BookmarkFileReader reader(fileName, 4096);
        std::string_view line;
        while (reader.nextLine(line))
            expected.emplace_back(line, TagMarks::of(line));
    }
    ASSERT_EQ(expected.size(), 8u);
    for (std::size_t blockSize = 1; blockSize <= 40; ++blockSize) {
        BookmarkFileReader reader(fileName, blockSize);
        std::string_view line;
        TagMarks marks;
        for (const auto& [expectedLine, expectedMarks] : expected) {
            ASSERT_TRUE(reader.nextLine(line, marks)) << "block size " << blockSize;
            EXPECT_EQ(line, expectedLine) << "block size " << blockSize;
            EXPECT_EQ(marks.closingAnchor, expectedMarks.closingAnchor)
                << "block size " << blockSize << ", line " << expectedLine;
            EXPECT_EQ(marks.quoteBracket, expectedMarks.quoteBracket)
                << "block size " << blockSize << ", line " << expectedLine;
        }
        EXPECT_FALSE(reader.nextLine(line, marks));
    }
}

TEST(ConvertBookmarkFileTest, ConvertsEveryLineInFileOrder)
{
    TempDir dir;
    const std::string fileName = dir.file("bookmarks.html");
    writeFile(fileName, "<DL><p>\n"
                        "<DT><H3 ADD_DATE=\"1\">Folder</H3>\r\n"
                        "<DT><A HREF=\"http://a/\" ADD_DATE=\"2\">A</A>\r"
                        "<DT><a href=\"http://b/\">B</a>\n");
    LineList lines;
    ConvertBookmarkFile(fileName, UrlStyle::Paren, true, lines);
    EXPECT_EQ(linesOf(lines),
              (Lines{"<DL><p>", "<DT><H3>Folder</H3>", "<DT><A HREF=\"http://a/\">A (http://a/)</A>",
                     "<DT><a href=\"http://b/\">B (http://b/)</a>"}));
}

TEST(ConvertBookmarkFileTest, UsesALongFileNameWhole)
{
    TempDir dir;
    std::filesystem::path folder = dir.path();
    // Six folders of 40 letters, each with its slash, come to 246 characters, and the last slash
    // and the file name add 32, so the path passes 255 wherever the temporary folder lies, while
    // each name added here stays short.
    for (int i = 0; i < 6; ++i)
        folder /= std::string(40, static_cast<char>('a' + i));
    std::filesystem::create_directories(folder);
    const std::string fileName = (folder / "bookmarks-with-a-long-name.html").string();
    ASSERT_GT(fileName.size(), 255u);
    writeFile(fileName, "<A HREF=\"http://a/\">A</A>\n");
    LineList lines;
    ConvertBookmarkFile(fileName, UrlStyle::Dash, false, lines);
    EXPECT_EQ(linesOf(lines), Lines{"<A HREF=\"http://a/\">A - http://a/</A>"});
}

TEST(ConvertBookmarkFileTest, LineLimitKeepsTheLinesBeforeItAndClosesTheFile)
{
    TempDir dir;
    struct LimitCase {
        std::size_t lineCount;
        bool fails;
    };
    // The first row fills the list exactly and must pass; the second has one line more and must
    // throw. Both leave the same MaxLines lines, since the refused line is not stored and the
    // earlier ones stay.
    for (const LimitCase row :
         {LimitCase{LineList::MaxLines, false}, LimitCase{LineList::MaxLines + 1, true}}) {
        std::string bytes;
        for (std::size_t i = 0; i < row.lineCount; ++i)
            bytes += "line " + std::to_string(i) + "\r\n";
        const std::string fileName = dir.file("lines.htm");
        writeFile(fileName, bytes);
        const std::size_t descriptorsBefore = openDescriptorCount();
        LineList lines;
        if (row.fails) {
            try {
                ConvertBookmarkFile(fileName, UrlStyle::Dash, false, lines);
                ADD_FAILURE() << "no error for " << row.lineCount << " lines";
            } catch (const ListIndexError& error) {
                EXPECT_STREQ(error.what(), "List index out of bounds");
            }
        } else {
            ConvertBookmarkFile(fileName, UrlStyle::Dash, false, lines);
        }
        ASSERT_EQ(lines.size(), LineList::MaxLines) << row.lineCount << " lines";
        EXPECT_EQ(lines[0], "line 0");
        EXPECT_EQ(lines[LineList::MaxLines - 1], "line " + std::to_string(LineList::MaxLines - 1));
        EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
    }
}

struct OpenErrorCase {
    std::string name;
    // A function instead of a string, because the path depends on a TempDir that exists only while
    // the test runs; the table's captureless lambdas convert to this pointer.
    std::string (*fileName)(const TempDir&);
    int code;
    std::string message;
};

void PrintTo(const OpenErrorCase& row, std::ostream* os)
{
    *os << row.name;
}

// The name with the NUL would be plain.htm, an existing file, if it were read as a C string, so it
// has to be refused and not opened cut short.
const std::vector<OpenErrorCase> openErrorCases = {
    {"missing file", [](const TempDir& d) { return d.file("missing.htm"); }, 2, "File not found"},
    {"missing folder", [](const TempDir& d) { return d.file("no-folder/x.htm"); }, 2, "File not found"},
    {"empty name", [](const TempDir&) { return std::string(); }, 2, "File not found"},
    {"folder opened as a file", [](const TempDir& d) { return d.path().string(); }, 5, "File access denied"},
    {"path through a regular file", [](const TempDir& d) { return d.file("plain.htm/x.htm"); }, 3,
     "Invalid filename"},
    {"name with an embedded NUL",
     [](const TempDir& d) { return d.file("plain.htm") + std::string(1, '\0') + "x"; }, 3,
     "Invalid filename"},
};

class OpenErrorTest : public testing::TestWithParam<OpenErrorCase>
{
};

TEST_P(OpenErrorTest, FailsWithTheMessageOfItsCodeAndLeavesNoFileOpen)
{
    TempDir dir;
    writeFile(dir.file("plain.htm"), "text\r\n");
    LineList lines;
    lines.add("left over from an earlier run");
    const std::size_t descriptorsBefore = openDescriptorCount();
    try {
        ConvertBookmarkFile(GetParam().fileName(dir), UrlStyle::Dash, false, lines);
        ADD_FAILURE() << "no error";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), GetParam().code);
        EXPECT_EQ(std::string(error.what()), GetParam().message);
    }
    // Unlike the line limit, which keeps what was read, a failed open leaves the list empty,
    // without even the line put in beforehand.
    EXPECT_EQ(lines.size(), 0u);
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
}

INSTANTIATE_TEST_SUITE_P(Rows, OpenErrorTest, testing::ValuesIn(openErrorCases),
                         [](const auto& info) { return testName(info.param.name); });

// The descriptor limit binds root as well, so this failure is real wherever the tests run.
TEST(ConvertBookmarkFileTest, NoDescriptorLeftGivesTooManyOpenFiles)
{
    TempDir dir;
    writeFile(dir.file("plain.htm"), "text\r\n");
    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    rlimit tight = saved;
    // A new descriptor takes the lowest free number, and the limit bounds that number.
    const int lowestFree = ::dup(0);
    ASSERT_GE(lowestFree, 0);
    ::close(lowestFree);
    // With 0, 1 and 2 in use dup returns 3, and a limit of 3 allows only numbers below 3, so the
    // next open fails with EMFILE. Only the soft limit is lowered, so the old value can be set
    // again without privileges.
    tight.rlim_cur = static_cast<rlim_t>(lowestFree);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &tight), 0);
    LineList lines;
    // The failure is kept for later, and no ASSERT stands between lowering and restoring the
    // limit, so no early return can leave the process short of descriptors.
    std::exception_ptr failure;
    try {
        ConvertBookmarkFile(dir.file("plain.htm"), UrlStyle::Dash, false, lines);
    } catch (...) {
        failure = std::current_exception();
    }
    // Restored before the error is looked at: the sanitizers' checks need descriptors too.
    ::setrlimit(RLIMIT_NOFILE, &saved);
    ASSERT_TRUE(failure) << "no error";
    try {
        std::rethrow_exception(failure);
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), 4);
        EXPECT_STREQ(error.what(), "Too many open files");
    }
}

TEST(LineListTest, RefusesLineBeyondTheLimitUntilCleared)
{
    LineList list;
    for (std::size_t i = 0; i < LineList::MaxLines; ++i)
        list.add(std::to_string(i));
    // The refused add must leave the size and the last line as they were, and clear must make room
    // again.
    EXPECT_THROW(list.add("one too many"), ListIndexError);
    EXPECT_EQ(list.size(), LineList::MaxLines);
    EXPECT_EQ(list[LineList::MaxLines - 1], std::to_string(LineList::MaxLines - 1));
    list.clear();
    EXPECT_EQ(list.size(), 0u);
    list.add("again");
    EXPECT_EQ(std::vector<std::string>(list.begin(), list.end()), std::vector<std::string>{"again"});
}

TEST(InOutErrorTest, MessagesFollowTheCodeTable)
{
    // The last two codes, 9 and 1005, have no message of their own and fall back to the number.
    const std::vector<std::pair<int, std::string>> rows = {
        {2, "File not found"},     {3, "Invalid filename"},        {4, "Too many open files"},
        {5, "File access denied"}, {15, "Invalid drive"},          {100, "Read beyond end of file"},
        {101, "Disk full"},        {106, "Invalid numeric input"}, {9, "I/O error 9"},
        {1005, "I/O error 1005"},
    };
    for (const auto& [code, message] : rows) {
        const InOutError error(code);
        EXPECT_EQ(error.code(), code);
        EXPECT_EQ(std::string(error.what()), message) << "code " << code;
    }
}

TEST(InOutErrorTest, ErrnoValuesMapOntoTheTable)
{
    // EBADF passes through unchanged, which on Linux gives the "I/O error 9" of the message test,
    // while EIO, 5 there, becomes 1005.
    const std::vector<std::pair<int, int>> rows = {
        {ENOENT, 2},   {ENOTDIR, 3},   {ENAMETOOLONG, 3}, {ELOOP, 3}, {EMFILE, 4},
        {ENFILE, 4},   {EACCES, 5},    {EISDIR, 5},       {EPERM, 5}, {ENOSPC, 101},
        {EDQUOT, 101}, {EBADF, EBADF}, {EIO, 1000 + EIO}, // EIO would otherwise read as code 5
    };
    for (const auto& [errnoValue, code] : rows)
        EXPECT_EQ(InOutError::codeFromErrno(errnoValue), code) << "errno " << errnoValue;
}

} // namespace

/*
 * Saves small and large line lists to real files and reads them back, checking bytes, permissions,
 * file kind and error text. Lines come from listOf or from ConvertBookmarkFile, go through
 * SaveConvertedLines, and the result is compared with the expected bytes and often with the
 * folder's listing, which shows up leftover temporary files. Some tests change the umask, the file
 * size limit or a signal handler; these belong to the whole process, so each is put back before
 * the results are checked.
 */
#include "Conversion.h"
#include "RowNames.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

#include <csignal>
#include <cstring>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

LineList listOf(const std::vector<std::string>& lines)
{
    LineList list;
    for (const std::string& line : lines)
        list.add(line);
    return list;
}

// The letter changes from line to line, so a lost or swapped neighbour shows. Each line takes
// lineLength + 2 bytes: 16000 lines of 40 letters make 672000 bytes.
std::string bigContent(std::size_t lineCount, std::size_t lineLength)
{
    std::string bytes;
    for (std::size_t i = 0; i < lineCount; ++i)
        bytes += std::string(lineLength, static_cast<char>('a' + i % 26)) + "\r\n";
    return bytes;
}

// Follows symbolic links, and the mask drops the file type bits, leaving the permissions with
// setuid, setgid and sticky. A missing file throws, so no mode is ever compared for it.
mode_t modeOf(const std::string& fileName)
{
    struct stat st;
    if (::stat(fileName.c_str(), &st) != 0)
        throw std::runtime_error("cannot stat " + fileName);
    return st.st_mode & 07777;
}

struct RoundTripCase {
    std::string name;
    std::string bytes;
};

// GoogleTest finds this by argument lookup and prints the name in place of the bytes, which run to
// 3 MB in one row.
void PrintTo(const RoundTripCase& row, std::ostream* os)
{
    *os << row.name;
}

// Every input that is not empty ends in CR LF, because the save puts one after each line; an input
// without it would come back two bytes longer. None holds a HREF, which would make the conversion
// add text.
const std::vector<RoundTripCase> roundTripCases = {
    {"three lines", "<HTML>\r\n<TITLE>Bookmarks</TITLE>\r\n</HTML>\r\n"},
    {"empty lines", "\r\n\r\na\r\n\r\n"},
    {"empty file", ""},
    {"lines over 255 and 64 KB", std::string(300, 'x') + "\r\n" + std::string(70000, 'y') + "\r\n"},
    {"line larger than the write buffer", "a\r\n" + std::string(3 * 1024 * 1024, 'z') + "\r\nb\r\n"},
    {"many short lines", bigContent(16000, 40)},
};

class RoundTripTest : public testing::TestWithParam<RoundTripCase>
{
};

// CR LF input without HREF, converted with the flag off and saved again, is byte-identical.
TEST_P(RoundTripTest, SavedFileIsByteIdenticalToTheInput)
{
    TempDir dir;
    writeFile(dir.file("in.htm"), GetParam().bytes);
    LineList lines;
    ConvertBookmarkFile(dir.file("in.htm"), UrlStyle::Dash, false, lines);
    SaveConvertedLines(lines, dir.file("out.htm"));
    // Compared inside EXPECT_TRUE because EXPECT_EQ would print both contents on a mismatch.
    EXPECT_TRUE(readFile(dir.file("out.htm")) == GetParam().bytes);
    EXPECT_EQ(filesIn(dir.path()).size(), 2u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Rows, RoundTripTest, testing::ValuesIn(roundTripCases),
                         [](const auto& info) { return testName(info.param.name); });

TEST(SaveConvertedLinesTest, WritesCrLfAfterEveryLineAndReplacesAnOldFile)
{
    TempDir dir;
    const std::string target = dir.file("out.htm");
    // The old file is far longer than the 9 bytes saved over it, so a tail left from it would
    // show. The LF inside the third line is content and stays in front of the added CR LF.
    writeFile(target, std::string(5000, 'o'));
    SaveConvertedLines(listOf({"a", "", "b\n"}), target);
    EXPECT_EQ(readFile(target), "a\r\n\r\nb\n\r\n");
}

TEST(SaveConvertedLinesTest, ExistingTargetKeepsItsPermissions)
{
    // The mode is set after the old content is written, since 0444 would stop an ordinary user
    // from writing it. That row also shows that a read-only target is still replaced.
    for (mode_t mode : {0600, 0640, 0604, 0755, 0444}) {
        TempDir dir;
        const std::string target = dir.file("out.htm");
        writeFile(target, "old\r\n");
        ASSERT_EQ(::chmod(target.c_str(), mode), 0);
        SaveConvertedLines(listOf({"new"}), target);
        EXPECT_EQ(readFile(target), "new\r\n");
        EXPECT_EQ(modeOf(target), mode) << std::oct << mode;
    }
}

TEST(SaveConvertedLinesTest, NewFileGetsTheUsualModeUnderTheUmask)
{
    TempDir dir;
    // A usual new file asks for 0666, and 0666 without the bits of 027 is 0640. A temporary file
    // left at the 0600 of mkstemp would fail here.
    const mode_t oldMask = ::umask(027);
    SaveConvertedLines(listOf({"new"}), dir.file("out.htm"));
    ::umask(oldMask);
    EXPECT_EQ(modeOf(dir.file("out.htm")), 0640u);
}

// The umask belongs to the whole process: a save running beside the window's other threads must
// never change it, not even for a moment, so a second thread watches it through many saves.
TEST(SaveConvertedLinesTest, SavingNeverChangesTheUmask)
{
    TempDir dir;
    const mode_t oldMask = ::umask(027);
    std::atomic<bool> saving{true};
    std::set<std::string> masksSeen;
    std::thread watcher([&] {
        // The body runs before the flag is tested, so the status is read at least once however
        // fast the saves are. The set needs no lock: the main thread reads it only after join.
        do {
            std::ifstream status("/proc/self/status");
            for (std::string line; std::getline(status, line);)
                if (line.starts_with("Umask:"))
                    masksSeen.insert(line.substr(line.find_first_not_of(" \t", 6)));
        } while (saving);
    });
    // Every save makes a new file: that is where the mode under the umask matters.
    constexpr int Saves = 300;
    for (int i = 0; i < Saves; ++i)
        SaveConvertedLines(listOf({"new"}), dir.file("out" + std::to_string(i) + ".htm"));
    saving = false;
    watcher.join();
    ::umask(oldMask);
    // An empty set fails as well, so a watcher that never found the Umask line cannot pass for one
    // that saw no change.
    EXPECT_EQ(masksSeen, std::set<std::string>{"0027"});
    for (int i = 0; i < Saves; ++i)
        ASSERT_EQ(modeOf(dir.file("out" + std::to_string(i) + ".htm")), 0640u) << "file " << i;
}

TEST(SaveConvertedLinesTest, SymbolicLinkStaysALinkToTheSavedFile)
{
    TempDir dir;
    writeFile(dir.file("real.htm"), "old\r\n");
    // The link's target is relative and resolves against the link's own folder. A rename onto the
    // link itself would turn it into a regular file and leave real.htm old.
    fs::create_symlink("real.htm", dir.path() / "link.htm");
    SaveConvertedLines(listOf({"new"}), dir.file("link.htm"));
    EXPECT_TRUE(fs::is_symlink(dir.path() / "link.htm"));
    EXPECT_EQ(readFile(dir.file("real.htm")), "new\r\n");
}

// A FIFO cannot be replaced by a rename; it is written as it is and stays a FIFO.
TEST(SaveConvertedLinesTest, FifoTargetIsWrittenDirectly)
{
    TempDir dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO blocks until the other end is open too, so the reader needs its own thread.
    // It sees the end of the data once the writer closes, and join must come before received is
    // compared.
    std::thread reader([&] { received = readFile(fifo); });
    SaveConvertedLines(listOf({"a", "b"}), fifo);
    reader.join();
    EXPECT_EQ(received, "a\r\nb\r\n");
    EXPECT_TRUE(fs::is_fifo(fifo));
}

struct SaveErrorCase {
    std::string name;
    // A function, because the path depends on a TempDir that exists only once the test runs.
    std::string (*target)(const TempDir&);
    bool namedInMessage; // "Cannot create file <name>", else "Stream write error"
};

void PrintTo(const SaveErrorCase& row, std::ostream* os)
{
    *os << row.name;
}

// The plain.htm used as a folder is created by the test body. /dev/full opens normally and refuses
// the data with ENOSPC, so it alone expects the write error.
const std::vector<SaveErrorCase> saveErrorCases = {
    {"missing folder", [](const TempDir& d) { return d.file("no-folder/out.htm"); }, true},
    {"path through a regular file", [](const TempDir& d) { return d.file("plain.htm/out.htm"); }, true},
    {"folder as target", [](const TempDir& d) { return d.path().string(); }, true},
    {"empty name", [](const TempDir&) { return std::string(); }, true},
    {"full device", [](const TempDir&) { return std::string("/dev/full"); }, false},
};

class SaveErrorTest : public testing::TestWithParam<SaveErrorCase>
{
};

TEST_P(SaveErrorTest, FailsWithItsMessageAndLeavesNoFileOpen)
{
    TempDir dir;
    writeFile(dir.file("plain.htm"), "keep\r\n");
    const std::string target = GetParam().target(dir);
    const std::size_t descriptorsBefore = openDescriptorCount();
    try {
        SaveConvertedLines(listOf({"a", "b"}), target);
        ADD_FAILURE() << "no error";
    } catch (const std::runtime_error& error) {
        EXPECT_EQ(std::string(error.what()),
                  GetParam().namedInMessage ? "Cannot create file " + target : "Stream write error");
    }
    EXPECT_EQ(openDescriptorCount(), descriptorsBefore);
    EXPECT_EQ(readFile(dir.file("plain.htm")), "keep\r\n");
    EXPECT_EQ(filesIn(dir.path()).size(), 1u) << "a temporary file was left behind";
}

INSTANTIATE_TEST_SUITE_P(Rows, SaveErrorTest, testing::ValuesIn(saveErrorCases),
                         [](const auto& info) { return testName(info.param.name); });

// A file size limit makes writes fail for root as for anyone: the save must fail with a write
// error, and the user's old file must be exactly as it was.
TEST(SaveConvertedLinesTest, FailedWriteLeavesTheExistingTargetUntouched)
{
    TempDir dir;
    const std::string target = dir.file("out.htm");
    const std::string old = "the user's old file\r\n";
    writeFile(target, old);

    rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    // Passing the limit raises SIGXFSZ, which kills the process by default; with the signal
    // ignored, the write fails with EFBIG instead.
    auto* oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved;
    // Only the soft limit drops, so a process without privileges can raise it again. The old
    // file's 21 bytes fit under 4096, the new 10002 do not.
    small.rlim_cur = 4096;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string message;
    try {
        SaveConvertedLines(listOf({std::string(10000, 'n')}), target);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_EQ(message, "Stream write error");
    EXPECT_EQ(readFile(target), old);
    EXPECT_EQ(filesIn(dir.path()), std::vector<std::string>{"out.htm"});
}

// A really full file system, where this process may mount a small one.
TEST(SaveConvertedLinesTest, FullFileSystemGivesAWriteErrorAndKeepsTheOldFile)
{
    TempDir dir;
    const std::string mountPoint = dir.file("small");
    fs::create_directory(mountPoint);
    if (::mount("orvilane-test", mountPoint.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k") != 0)
        GTEST_SKIP() << "cannot mount a small tmpfs here (" << std::strerror(errno)
                     << "); the full-disk path is still covered by the file size limit test";
    // Built only after the mount succeeded and declared after dir, so it unmounts before dir is
    // destroyed. MNT_DETACH works even while something in the mount is still open.
    struct Unmount {
        std::string path;
        ~Unmount() { ::umount2(path.c_str(), MNT_DETACH); }
    } unmount{mountPoint};

    const std::string target = mountPoint + "/out.htm";
    const std::string old = bigContent(1000, 100); // about 100 KB of the 256 KB
    writeFile(target, old);
    std::string message;
    try {
        // The new content takes 204802 bytes and the old 102000. Either fits in 262144 alone but
        // not both, so the space runs out while the old file is still kept.
        SaveConvertedLines(listOf({std::string(200 * 1024, 'n')}), target);
    } catch (const std::runtime_error& error) {
        message = error.what();
    }
    EXPECT_EQ(message, "Stream write error");
    EXPECT_TRUE(readFile(target) == old);
    EXPECT_EQ(filesIn(mountPoint), std::vector<std::string>{"out.htm"});
}

} // namespace

// An export that needs nothing of the whole tree is written while its file is read: a reader that
// takes only its first bytes (| head -1) has them before the converter reads on, and ends it.
#include "ConverterRun.h"
#include "LargeExports.h"
#include "TestFiles.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// What one read of the pipe gives: the json export is all one line.
std::string firstBytes(int fd)
{
    char bytes[4096];
    const ssize_t got = ::read(fd, bytes, sizeof bytes);
    return got > 0 ? std::string(bytes, static_cast<std::size_t>(got)) : std::string();
}

// Where the process stands in the file it has open by that name; -1 when it has none open.
long long readPosition(pid_t pid, const fs::path& file)
{
    const fs::path descriptors = "/proc/" + std::to_string(pid) + "/fd";
    for (const fs::directory_entry& entry : fs::directory_iterator(descriptors)) {
        std::error_code error;
        if (fs::read_symlink(entry.path(), error) != file)
            continue;
        std::ifstream info("/proc/" + std::to_string(pid) + "/fdinfo/" + entry.path().filename().string());
        std::string key;
        long long position = -1;
        info >> key >> position; // "pos: N"
        return position;
    }
    return -1;
}

TEST(StreamedOutput, TheFirstBytesComeBeforeTheFileIsReadAndAClosedPipeEndsTheRun)
{
    const char* formats[] = {"csv", "json", "text", "markdown", "urls"};
    TempDir dir;
    const fs::path input = fs::canonical(dir.path()) / "input.html";
    const auto size = static_cast<long long>(writeRealisticFile(input.string(), 100'000));
    const std::string pipe = dir.file("out.fifo");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    for (const char* format : formats) {
        SCOPED_TRACE(format);
        // Opened first without waiting, so that the converter's open for writing finds a reader.
        const int fd = ::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        RunningProgram run({ORVILANE_CONVERT, "-f", format, input.string()}, {.output = pipe});
        ::fcntl(fd, F_SETFL, 0);
        EXPECT_FALSE(firstBytes(fd).empty());
        // Its output unread, it waits for the pipe with the file open and most of it still to read.
        const long long position = readPosition(run.pid(), input);
        EXPECT_GE(position, 0) << "the file is no longer open: it was read whole first";
        EXPECT_LT(position, size / 2);
        ::close(fd);
        const ProgramResult result = run.wait();
        EXPECT_TRUE(result.signal == SIGPIPE || result.exitCode == 1) << result.err;
    }
}

} // namespace

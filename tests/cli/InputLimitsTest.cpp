// Inputs the converter must not try to read whole: a device or a FIFO named as a file, which
// could never end or never start, and standard input beyond what is kept in memory.
#include "ConverterError.h"
#include "ConverterRun.h"
#include "InputFile.h"
#include "StreamCopy.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <functional>
#include <string>
#include <thread>

namespace {

struct SpecialFileRow {
    const char* name;
    std::function<std::string(const TempDir&)> make; // gives the name to convert
};

TEST(InputLimits, ADeviceOrAFifoIsRefused)
{
    const SpecialFileRow rows[] = {
        {"endless device", [](const TempDir&) { return std::string("/dev/zero"); }},
        {"empty device", [](const TempDir&) { return std::string("/dev/null"); }},
        {"FIFO nobody writes to",
         [](const TempDir& dir) {
             const std::string fifo = dir.file("pipe.html");
             if (::mkfifo(fifo.c_str(), 0600) != 0)
                 throw std::runtime_error("cannot make a FIFO");
             return fifo;
         }},
    };
    for (const SpecialFileRow& row : rows) {
        for (const char* format : {"html", "csv"}) {
            SCOPED_TRACE(std::string(row.name) + ", " + format);
            TempDir dir;
            const std::string input = row.make(dir);
            const ProgramResult run = runConverter({"-f", format, input});
            EXPECT_EQ(run.exitCode, 1);
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(run.err, "orvilane-convert: " + input + ": not a regular file\n");
        }
    }
}

// Standard input is a pipe fed by a thread of this test, so that the limit can be passed with a
// few bytes rather than gigabytes.
class PipedStandardInput
{
public:
    explicit PipedStandardInput(std::size_t bytes)
    {
        int ends[2];
        if (::pipe(ends) != 0)
            throw std::runtime_error("cannot make a pipe");
        saved_ = ::dup(STDIN_FILENO);
        ::dup2(ends[0], STDIN_FILENO);
        ::close(ends[0]);
        std::signal(SIGPIPE, SIG_IGN); // the reader may stop before the end
        feeder_ = std::thread([fd = ends[1], bytes] {
            const std::string block(4096, 'x');
            for (std::size_t left = bytes; left > 0;) {
                const ssize_t done = ::write(fd, block.data(), std::min(left, block.size()));
                if (done <= 0)
                    break;
                left -= static_cast<std::size_t>(done);
            }
            ::close(fd);
        });
    }
    ~PipedStandardInput()
    {
        // Closing the read end first ends a feeder the reader left blocked.
        ::dup2(saved_, STDIN_FILENO);
        ::close(saved_);
        feeder_.join();
    }
    PipedStandardInput(const PipedStandardInput&) = delete;
    PipedStandardInput& operator=(const PipedStandardInput&) = delete;

private:
    int saved_ = -1;
    std::thread feeder_;
};

TEST(InputLimits, StandardInputBeyondTheLimitStops)
{
    constexpr std::size_t Limit = 100'000;
    struct Row {
        const char* name;
        std::size_t bytes;
        bool tooLarge;
    } const rows[] = {
        {"nominal: exactly the limit", Limit, false},
        {"boundary: one byte more", Limit + 1, true},
        {"robustness: far more, still coming", 50 * Limit, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const PipedStandardInput input(row.bytes);
        if (!row.tooLarge) {
            const StreamCopy file(STDIN_FILENO, Limit);
            EXPECT_EQ(InputFile(file.descriptor()).readAll().size(), row.bytes);
            continue;
        }
        try {
            const StreamCopy file(STDIN_FILENO, Limit);
            ADD_FAILURE() << "read " << row.bytes << " bytes";
        } catch (const ConverterError& error) {
            EXPECT_STREQ(error.what(), "input too large");
        }
    }
    EXPECT_EQ(StreamCopyLimit, std::size_t{4} * 1024 * 1024 * 1024);
}

} // namespace

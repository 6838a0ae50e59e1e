/*
 * Starts a child with posix_spawnp, its streams redirected, and collects its status, peak memory
 * and output once it has ended. Output goes to temporary files rather than pipes, so a child that
 * writes a lot cannot block while this process is still feeding its input or waiting for it. Both
 * ways of waiting end in collect(), which marks the child as reaped so that the destructor leaves
 * it alone.
 */
#include "ProgramRun.h"

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <thread>

extern char** environ;

namespace {

// A file that the program's stream is written to and that is read back and removed afterwards.
class CaptureFile
{
public:
    CaptureFile()
    {
        path_ = (std::filesystem::temp_directory_path() / "orvilane-run-XXXXXX").string();
        // mkstemp puts the unique name into path_ itself and creates the file, which has to exist
        // because the child opens it without O_CREAT.
        const int fd = ::mkstemp(path_.data());
        if (fd < 0)
            throw std::runtime_error("cannot create a capture file");
        ::close(fd);
    }
    ~CaptureFile() { ::unlink(path_.c_str()); }
    CaptureFile(const CaptureFile&) = delete;
    CaptureFile& operator=(const CaptureFile&) = delete;

    const std::string& path() const { return path_; }
    std::string contents() const
    {
        std::ifstream in(path_, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

private:
    std::string path_;
};

class FileActions
{
public:
    FileActions() { ::posix_spawn_file_actions_init(&actions_); }
    ~FileActions() { ::posix_spawn_file_actions_destroy(&actions_); }
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
    posix_spawn_file_actions_t* get() { return &actions_; }

private:
    posix_spawn_file_actions_t actions_;
};

// The parent side of a pipe is written whole and closed; the child reads it as standard input.
void feedPipe(int fd, const std::string& bytes)
{
    // The program may stop reading early; a broken pipe is then no failure of the test's own.
    struct sigaction ignore = {}, previous = {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGPIPE, &ignore, &previous);
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // A write may take only part of the bytes, so the loop goes on from where it stopped.
        const ssize_t done = ::write(fd, data, left);
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            break;
        data += done;
        left -= static_cast<std::size_t>(done);
    }
    ::close(fd);
    ::sigaction(SIGPIPE, &previous, nullptr);
}

} // namespace

// Destroyed after the destructor's body, so the files are removed only when the child is gone.
struct RunningProgram::Captures {
    CaptureFile out, err;
};

RunningProgram::RunningProgram(const std::vector<std::string>& arguments, const ProgramStreams& streams)
    : captures_(std::make_unique<Captures>())
{
    // The actions are only recorded here; the child carries them out when it is spawned. A file
    // given for standard output must exist already, as it is opened without O_CREAT.
    FileActions actions;
    int pipeEnds[2] = {-1, -1};
    if (streams.pipedInput) {
        // Close-on-exec keeps the child from inheriting the write end, with which it would never
        // see the end of its input. The copy on standard input does not have the flag and stays
        // open.
        if (::pipe2(pipeEnds, O_CLOEXEC) != 0)
            throw std::runtime_error("cannot make a pipe");
        ::posix_spawn_file_actions_adddup2(actions.get(), pipeEnds[0], STDIN_FILENO);
    } else {
        ::posix_spawn_file_actions_addopen(actions.get(), STDIN_FILENO, streams.input.c_str(), O_RDONLY, 0);
    }
    ::posix_spawn_file_actions_addopen(
        actions.get(), STDOUT_FILENO,
        streams.output ? streams.output->c_str() : captures_->out.path().c_str(), O_WRONLY | O_TRUNC, 0);
    ::posix_spawn_file_actions_addopen(actions.get(), STDERR_FILENO, captures_->err.path().c_str(),
                                       O_WRONLY | O_TRUNC, 0);

    // The child starts with the default handling of every signal and none blocked, whatever the test
    // process set; but for the one to ignore, which stays ignored across exec: the child takes it from
    // this process, which ignores it while it starts the child.
    posix_spawnattr_t attributes;
    ::posix_spawnattr_init(&attributes);
    sigset_t signals;
    ::sigfillset(&signals);
    struct sigaction ignore = {}, previous = {};
    if (streams.ignoredSignal != 0) {
        ::sigdelset(&signals, streams.ignoredSignal);
        ignore.sa_handler = SIG_IGN;
        ::sigaction(streams.ignoredSignal, &ignore, &previous);
    }
    ::posix_spawnattr_setsigdefault(&attributes, &signals);
    ::sigemptyset(&signals);
    ::posix_spawnattr_setsigmask(&attributes, &signals);
    ::posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const int started = ::posix_spawnp(&child_, argv[0], actions.get(), &attributes, argv.data(), environ);
    if (streams.ignoredSignal != 0)
        ::sigaction(streams.ignoredSignal, &previous, nullptr);
    ::posix_spawnattr_destroy(&attributes);
    // Closed before feeding: while this process held a read end, a write to a child that had
    // stopped reading would block instead of failing.
    if (streams.pipedInput)
        ::close(pipeEnds[0]);
    // posix_spawnp returns the error number itself rather than setting errno.
    if (started != 0) {
        if (streams.pipedInput)
            ::close(pipeEnds[1]);
        throw std::runtime_error("cannot start " + arguments[0]);
    }
    if (streams.pipedInput)
        feedPipe(pipeEnds[1], *streams.pipedInput);
}

RunningProgram::~RunningProgram()
{
    // Once reaped, the pid may belong to another process, which the kill would hit. A waitAtMost()
    // that ran out has set waited_ too, through wait().
    if (waited_)
        return;
    ::kill(child_, SIGKILL);
    wait();
}

// Blocks until the child ends. A child can be reaped only once, so this is not for use after an
// earlier wait() or a waitAtMost() that returned.
ProgramResult RunningProgram::wait()
{
    int status = 0;
    struct rusage usage {
    };
    while (::wait4(child_, &status, 0, &usage) < 0 && errno == EINTR) {
    }
    return collect(status, usage.ru_maxrss);
}

std::optional<ProgramResult> RunningProgram::waitAtMost(std::chrono::milliseconds bound)
{
    const auto deadline = std::chrono::steady_clock::now() + bound;
    int status = 0;
    struct rusage usage {
    };
    for (;;) {
        // Returns 0 while the child runs. Asking before looking at the clock gives a program that
        // has already ended its result even with a bound of 0.
        const pid_t ended = ::wait4(child_, &status, WNOHANG, &usage);
        if (ended == child_)
            return collect(status, usage.ru_maxrss);
        if (ended < 0 && errno != EINTR)
            throw std::runtime_error("cannot wait for the program");
        if (std::chrono::steady_clock::now() > deadline) {
            ::kill(child_, SIGKILL);
            wait();
            return std::nullopt;
        }
        // The bound can be overrun by about this pause.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

// Needs a child that has ended, so that the capture files are complete. An exit with 3 gives
// exitCode 3 and signal 0, a SIGKILL gives -1 and 9. When standard output went to a file of the
// caller's, out is empty.
ProgramResult RunningProgram::collect(int status, long peakKilobytes)
{
    waited_ = true;
    ProgramResult result;
    result.peakKilobytes = peakKilobytes;
    result.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    result.out = captures_->out.contents();
    result.err = captures_->err.contents();
    return result;
}

ProgramResult runProgram(const std::vector<std::string>& arguments, const ProgramStreams& streams)
{
    return RunningProgram(arguments, streams).wait();
}

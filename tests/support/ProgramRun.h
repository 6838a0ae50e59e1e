// Runs a program as a shell would, its standard streams on files or a pipe, and hands back its exit
// status and what it wrote.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

struct ProgramStreams {
    std::string input = "/dev/null";       // the file standard input is opened on
    std::optional<std::string> pipedInput; // or these bytes, written into a pipe
    std::optional<std::string> output;     // the file standard output goes to; else it is captured
    int ignoredSignal = 0;                 // one signal it starts with ignored, as nohup starts it
};

struct ProgramResult {
    int exitCode = -1;      // -1 when the program did not end normally
    int signal = 0;         // the signal that ended it; 0 when it exited
    long peakKilobytes = 0; // the most memory it held at once (its peak resident set)
    std::string out;
    std::string err;
};

// A program started and not yet waited for, so that a test can act on it while it runs. One that
// is never waited for is killed and waited for when this ends.
class RunningProgram
{
public:
    // arguments[0] is the program, a path or a name looked up in PATH. Throws std::runtime_error when
    // it cannot be started. Piped input is written whole before this returns.
    explicit RunningProgram(const std::vector<std::string>& arguments, const ProgramStreams& streams = {});
    ~RunningProgram();
    RunningProgram(const RunningProgram&) = delete;
    RunningProgram& operator=(const RunningProgram&) = delete;

    pid_t pid() const { return child_; }
    ProgramResult wait();
    // Its result when it ends within the bound; else nothing, and it is killed and waited for.
    std::optional<ProgramResult> waitAtMost(std::chrono::milliseconds bound);

private:
    ProgramResult collect(int status, long peakKilobytes);

    struct Captures;
    std::unique_ptr<Captures> captures_;
    pid_t child_ = -1;
    bool waited_ = false;
};

// Starts the program and waits for it.
ProgramResult runProgram(const std::vector<std::string>& arguments, const ProgramStreams& streams = {});

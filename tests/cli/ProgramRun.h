// Runs a program as a shell would, its standard streams on files or a pipe, and hands back its exit
// status and what it wrote.
#pragma once

#include <optional>
#include <string>
#include <vector>

struct ProgramStreams {
    std::string input = "/dev/null";       // the file standard input is opened on
    std::optional<std::string> pipedInput; // or these bytes, written into a pipe
    std::optional<std::string> output;     // the file standard output goes to; else it is captured
};

struct ProgramResult {
    int exitCode = -1;      // -1 when the program did not end normally
    long peakKilobytes = 0; // the most memory it held at once (its peak resident set)
    std::string out;
    std::string err;
};

// arguments[0] is the program, a path or a name looked up in PATH. Throws std::runtime_error when it cannot
// be started.
ProgramResult runProgram(const std::vector<std::string>& arguments, const ProgramStreams& streams = {});

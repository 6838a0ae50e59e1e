// The command line of orvilane-convert: its options read into ConvertOptions with getopt_long, the
// way coreutils reads theirs, and the texts of --help and --version.
#pragma once

#include "ConvertOptions.h"

#include <string>
#include <string_view>

inline constexpr std::string_view ProgramName = "orvilane-convert";
// The input that is standard input.
inline constexpr std::string_view StandardInputName = "-";

struct CommandLine {
    enum class Action { Convert, Help, Version, ListProfiles, UsageError };

    Action action = Action::Convert;
    ConvertOptions options;   // for Convert
    std::string usageProblem; // for UsageError; empty when getopt has already said what was wrong
};

CommandLine parseCommandLine(int argc, char* argv[]);

std::string helpText();
// The User-Agent of the link check unless --user-agent says otherwise.
std::string defaultUserAgent();
std::string versionText();
// The last line of every usage error.
std::string tryHelpText();

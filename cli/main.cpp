#include "CommandLine.h"
#include "ConvertRun.h"
#include "ConvertedOutput.h"
#include "Diagnostics.h"
#include "OutputError.h"
#include "ProfileListing.h"
#include "SignalCleanup.h"
#include "StandardDescriptors.h"

#include <iostream>
#include <string_view>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

// A large file is read and written on several threads, each of which allocates and frees blocks of
// megabytes. glibc gives each thread an arena of its own and keeps what a thread freed there, out
// of the others' reach: a file read whole on eight threads kept a tenth more memory than one read
// on one. One arena for every thread keeps the peak at what one thread needs, and took no longer.
void shareOneMemoryArena()
{
#if defined(__GLIBC__)
    mallopt(M_ARENA_MAX, 1);
#endif
}

int printOnStandardOutput(std::string_view text)
{
    try {
        writeToStandardOutput(text);
        return 0;
    } catch (const OutputError& error) {
        printDiagnostic(error.what());
        return 1;
    }
}

// The problems of the search (a profiles.ini that cannot be read) are said, and the profiles
// found all the same are listed.
int listProfiles()
{
    const ProfileSearch search = findBrowserProfiles(currentProfileEnvironment());
    for (const std::string& problem : search.problems)
        printDiagnostic(problem);
    return printOnStandardOutput(profileListing(search.profiles));
}

} // namespace

int main(int argc, char* argv[])
{
    shareOneMemoryArena();
    holdClosedStandardDescriptors();
    removeUnfinishedSaveOnSignals();
    const CommandLine commandLine = parseCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        return printOnStandardOutput(helpText());
    case CommandLine::Action::Version:
        return printOnStandardOutput(versionText());
    case CommandLine::Action::ListProfiles:
        return listProfiles();
    case CommandLine::Action::UsageError:
        if (!commandLine.usageProblem.empty())
            printDiagnostic(commandLine.usageProblem);
        std::cerr << tryHelpText();
        return 2;
    case CommandLine::Action::Convert:
        break;
    }
    return ConvertRun(commandLine.options).run();
}

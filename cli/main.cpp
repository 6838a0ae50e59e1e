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

namespace {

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

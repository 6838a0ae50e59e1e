#include "CommandLine.h"
#include "ConvertRun.h"
#include "ConvertedOutput.h"
#include "Diagnostics.h"
#include "OutputError.h"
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

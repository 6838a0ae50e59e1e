#include "CommandLine.h"
#include "ConvertRun.h"

#include <iostream>

int main(int argc, char* argv[])
{
    const CommandLine commandLine = parseCommandLine(argc, argv);
    switch (commandLine.action) {
    case CommandLine::Action::Help:
        std::cout << helpText();
        return std::cout.flush() ? 0 : 1;
    case CommandLine::Action::Version:
        std::cout << versionText();
        return std::cout.flush() ? 0 : 1;
    case CommandLine::Action::UsageError:
        if (!commandLine.usageProblem.empty())
            std::cerr << ProgramName << ": " << commandLine.usageProblem << '\n';
        std::cerr << tryHelpText();
        return 2;
    case CommandLine::Action::Convert:
        break;
    }
    return ConvertRun(commandLine.options).run();
}

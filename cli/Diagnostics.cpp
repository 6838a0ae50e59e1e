/*
 * Words the parts of error messages and prints the finished line to standard error.
 */
#include "Diagnostics.h"

#include "CommandLine.h"
#include "ShellQuoting.h"

#include <cstring>
#include <iostream>

void printDiagnostic(std::string_view message)
{
    std::cerr << ProgramName << ": " << message << '\n';
}

std::string inputInMessages(const std::string& input)
{
    if (input == StandardInputName)
        return "standard input";
    // A colon forces quotes here: a:b comes out as 'a:b'.
    return shellQuoted(input, QuoteWhen::WhenNeeded);
}

std::string reasonOf(int errorNumber)
{
    return std::strerror(errorNumber);
}

// How orvilane-convert speaks on standard error: every message starts with the program's name,
// names files as coreutils does, and gives a system error's reason in the system's words.
#pragma once

#include <string>
#include <string_view>

// Writes "orvilane-convert: message" and a line end to standard error.
void printDiagnostic(std::string_view message);

// An input as a message names it first: standard input by those words, a file by its name,
// quoted only when it must be.
std::string inputInMessages(const std::string& input);

// The system's words for an errno ("No space left on device").
std::string reasonOf(int errorNumber);

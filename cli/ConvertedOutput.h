// Writing a converted input: to standard output as it comes, or to a file replaced atomically, so
// that a failed write leaves no partial file.
#pragma once

#include "ConvertedInput.h"

#include <string>
#include <string_view>

// Each throws OutputError with the reason when the output takes fewer than all the bytes or, for
// a file, cannot be made.
void writeToStandardOutput(const ConvertedInput& converted);
void writeToStandardOutput(std::string_view text);
void saveToFile(const ConvertedInput& converted, const std::string& fileName);

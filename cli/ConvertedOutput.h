// Writing a converted input: to standard output as it comes, or to a file replaced atomically, so
// that a failed write leaves no partial file.
#pragma once

#include "ConvertedInput.h"

#include <string>

// Throws WriteError when standard output takes fewer than all the bytes.
void writeToStandardOutput(const ConvertedInput& converted);

// Throws CreateFileError or WriteError.
void saveToFile(const ConvertedInput& converted, const std::string& fileName);

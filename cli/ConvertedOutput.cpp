#include "ConvertedOutput.h"

#include "AtomicFile.h"
#include "Conversion.h"
#include "ConvertedLinesOutput.h"

#include <unistd.h>

void writeToStandardOutput(const ConvertedInput& converted)
{
    // Standard output is written where it is, not replaced: it may be a pipe, a terminal, or a
    // file the shell opened for appending.
    if (const auto* lines = std::get_if<LineList>(&converted.content)) {
        writeConvertedLines(STDOUT_FILENO, *lines);
    } else {
        const std::string& bytes = std::get<std::string>(converted.content);
        writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
    }
}

void saveToFile(const ConvertedInput& converted, const std::string& fileName)
{
    if (const auto* lines = std::get_if<LineList>(&converted.content))
        SaveConvertedLines(*lines, fileName);
    else
        saveBytes(std::get<std::string>(converted.content), fileName);
}

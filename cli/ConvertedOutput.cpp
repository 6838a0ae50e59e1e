#include "ConvertedOutput.h"

#include "AtomicFile.h"
#include "Conversion.h"

#include <unistd.h>

namespace {

// The bytes SaveConvertedLines writes for the same lines: each line followed by CR LF.
std::string htmlBytes(const LineList& lines)
{
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 2;
    std::string bytes;
    bytes.reserve(size);
    for (const std::string& line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

} // namespace

void writeToStandardOutput(const ConvertedInput& converted)
{
    // Standard output is written where it is, not replaced: it may be a pipe, a terminal, or a
    // file the shell opened for appending.
    if (const auto* lines = std::get_if<LineList>(&converted.content)) {
        const std::string bytes = htmlBytes(*lines);
        writeAll(STDOUT_FILENO, bytes.data(), bytes.size());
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

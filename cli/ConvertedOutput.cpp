#include "ConvertedOutput.h"

#include "AtomicFile.h"
#include "Conversion.h"
#include "ConvertedLinesOutput.h"
#include "ExportWriters.h"

#include <unistd.h>

namespace {

void writeToDescriptor(const ConvertedInput& converted, int fd)
{
    if (const auto* lines = std::get_if<LineList>(&converted.content))
        writeConvertedLines(fd, *lines);
    else
        writeExport(std::get<BookmarkTree>(converted.content), converted.format, converted.exportOptions, fd);
}

} // namespace

void writeToStandardOutput(const ConvertedInput& converted)
{
    // Standard output is written where it is, not replaced: it may be a pipe, a terminal, or a
    // file the shell opened for appending.
    writeToDescriptor(converted, STDOUT_FILENO);
}

void saveToFile(const ConvertedInput& converted, const std::string& fileName)
{
    if (const auto* lines = std::get_if<LineList>(&converted.content))
        SaveConvertedLines(*lines, fileName);
    else
        saveAtomically(fileName, [&](int fd) { writeToDescriptor(converted, fd); });
}

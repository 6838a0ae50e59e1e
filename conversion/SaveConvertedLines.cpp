/*
 * Writes the converted lines, each ended by CR LF, to the descriptor saveAtomically supplies.
 */
#include "AtomicFile.h"
#include "Conversion.h"
#include "ConvertedLinesOutput.h"

void SaveConvertedLines(const LineList& convertedLines, const std::string& fileName)
{
    saveAtomically(fileName, [&convertedLines](int fd) { writeConvertedLines(fd, convertedLines); });
}

#include "ConvertedLinesOutput.h"

#include "AtomicFile.h"
#include "LineList.h"

#include <string>

namespace {

constexpr std::size_t WriteBufferSize = 1024 * 1024;

} // namespace

// Each line followed by CR LF, gathered into large writes; a line longer than the buffer goes
// out on its own rather than being copied.
void writeConvertedLines(int fd, const LineList& lines)
{
    std::string buffer;
    buffer.reserve(WriteBufferSize);
    for (const std::string& line : lines) {
        if (buffer.size() + line.size() + 2 > WriteBufferSize) {
            writeAll(fd, buffer.data(), buffer.size());
            buffer.clear();
        }
        if (line.size() + 2 > WriteBufferSize)
            writeAll(fd, line.data(), line.size());
        else
            buffer += line;
        buffer += "\r\n";
    }
    writeAll(fd, buffer.data(), buffer.size());
}

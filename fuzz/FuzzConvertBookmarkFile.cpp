// Fuzzes the file reading: the first byte picks a read block size, the rest is the file.
// Checks the lines against a plain splitter, for a tiny block size (so that line ends and
// Ctrl-Z fall on block edges) and through ConvertBookmarkFile itself: as many lines as the
// reader found, each converted by the line rule, nothing taken from past a Ctrl-Z, and the line
// of a Ctrl-Z that cuts the file short told by both.
#include "BookmarkFileReader.h"
#include "Conversion.h"
#include "FuzzOracle.h"

#include <cstdint>
#include <filesystem>
#include <unistd.h>
#include <vector>

namespace {

std::vector<std::string> expectedLines(std::string_view bytes)
{
    bytes = bytes.substr(0, bytes.find('\x1a'));
    std::vector<std::string> lines;
    std::string line;
    bool open = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r' || c == '\n') {
            lines.push_back(line);
            line.clear();
            open = false;
            if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            line += c;
            open = true;
        }
    }
    if (open)
        lines.push_back(line);
    return lines;
}

// The line a Ctrl-Z with bytes after it stands on, counted plainly: the line ends before it, plus one.
std::size_t expectedCtrlZCutLine(std::string_view bytes)
{
    const std::size_t ctrlZ = bytes.find('\x1a');
    if (ctrlZ == std::string_view::npos || ctrlZ + 1 == bytes.size())
        return 0;
    std::size_t lineEnds = 0;
    for (std::size_t i = 0; i < ctrlZ; ++i) {
        if (bytes[i] == '\n' && i > 0 && bytes[i - 1] == '\r')
            continue;
        lineEnds += bytes[i] == '\r' || bytes[i] == '\n';
    }
    return lineEnds + 1;
}

// One temporary file for the whole run, unlinked at once and reached by its descriptor's name,
// so that nothing is left behind however the fuzzer ends.
int inputDescriptor()
{
    static const int fd = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "orvilane-fuzz-XXXXXX").string();
        const int created = ::mkstemp(pattern.data());
        require(created >= 0);
        ::unlink(pattern.c_str());
        return created;
    }();
    return fd;
}

const std::string& inputFile()
{
    static const std::string name = "/proc/self/fd/" + std::to_string(inputDescriptor());
    return name;
}

void writeInput(std::string_view bytes)
{
    const int fd = inputDescriptor();
    require(::ftruncate(fd, 0) == 0);
    require(::pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size()));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t blockSize = 1 + data[0] % 8;
    const std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    writeInput(bytes);
    const std::vector<std::string> expected = expectedLines(bytes);

    BookmarkFileReader reader(inputFile(), blockSize);
    std::vector<std::string> read;
    std::string_view line;
    while (reader.nextLine(line))
        read.emplace_back(line);
    reader.close();
    require(read == expected);
    const std::size_t cutLine = expectedCtrlZCutLine(bytes);
    require(reader.ctrlZCutLine() == cutLine);

    LineList converted;
    try {
        require(ConvertBookmarkFile(inputFile(), UrlStyle::Dash, false, converted) == cutLine);
        require(converted.size() == expected.size());
    } catch (const ListIndexError&) {
        require(expected.size() > LineList::MaxLines && converted.size() == LineList::MaxLines);
    }
    for (std::size_t i = 0; i < converted.size(); ++i) {
        require(converted[i] == ConvertBookmarkLine(expected[i], UrlStyle::Dash, false));
        require(converted[i].find('\x1a') == std::string::npos);
    }
    return 0;
}

// Standard input kept as a file of its own, so that the engine, which opens its input by name, can
// read it, and read it twice (html with --stats), whatever standard input is: a pipe, a terminal,
// a socket or a file.
#pragma once

#include <cstddef>
#include <string>

// Standard input is kept in memory, and an endless stream (a pipe from /dev/zero) would take all
// of it: more than this stops with "input too large". A file that large can still be converted
// by its name, which is read from disk.
constexpr std::size_t StandardInputLimit = std::size_t{4} << 30;

class StandardInputFile
{
public:
    // Reads all of standard input into an anonymous file in memory; throws InOutError when
    // standard input cannot be read, ConverterError when it holds more than limit bytes.
    explicit StandardInputFile(std::size_t limit = StandardInputLimit);
    ~StandardInputFile();
    StandardInputFile(const StandardInputFile&) = delete;
    StandardInputFile& operator=(const StandardInputFile&) = delete;

    // A name that opens the whole copy from its start, as often as it is opened.
    const std::string& fileName() const { return fileName_; }

private:
    int fd_ = -1;
    std::string fileName_;
};

// Standard input kept as a file of its own, so that the engine, which opens its input by name, can
// read it, and read it twice (html with --stats), whatever standard input is: a pipe, a terminal,
// a socket or a file.
#pragma once

#include <string>

class StandardInputFile
{
public:
    // Reads all of standard input into an anonymous file in memory; throws InOutError when
    // standard input cannot be read.
    StandardInputFile();
    ~StandardInputFile();
    StandardInputFile(const StandardInputFile&) = delete;
    StandardInputFile& operator=(const StandardInputFile&) = delete;

    // A name that opens the whole copy from its start, as often as it is opened.
    const std::string& fileName() const { return fileName_; }

private:
    int fd_ = -1;
    std::string fileName_;
};

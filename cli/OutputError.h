// An output that could not be made or written, told by the output's name and the system's reason
// ("cannot create 'X': Permission denied", "write error: No space left on device"); what() is the
// whole message after the program's name, since the output, not an input, is what failed.
#pragma once

#include <stdexcept>

class OutputError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// The one error every reader of a bookmark source throws; its message names what is wrong with
// the source (truncated JSON at byte N, a corrupt SQLite file, ...), for the user to see as it is.
#pragma once

#include <stdexcept>

class SourceReadError : public std::runtime_error
{
    using runtime_error::runtime_error;
};

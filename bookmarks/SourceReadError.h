// The one error every source reader throws: its message names what is wrong with the input.
#pragma once

#include <stdexcept>

class SourceReadError : public std::runtime_error { using runtime_error::runtime_error; };

// An input that orvilane-convert itself refuses or cannot convert, beside the engine's errors;
// what() is the message shown after the input's name.
#pragma once

#include <stdexcept>

class ConverterError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

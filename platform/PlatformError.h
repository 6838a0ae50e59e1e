// An error raised by the platform layer (the view, dialogs, printing). what() is the user's message.
#pragma once

#include <stdexcept>
#include <string>

class PlatformError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// What the conversion service will not do with a source: it is no bookmark file, it has no folder
// of the path asked for, or the html format is asked of a kind that is not Netscape bookmark HTML.
// what() is the user's message.
#pragma once

#include <stdexcept>

class ConversionRefused : public std::runtime_error
{
    using runtime_error::runtime_error;
};

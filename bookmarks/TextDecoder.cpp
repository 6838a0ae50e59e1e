#include "TextDecoder.h"

// Placeholder until the real decoder lands: hands the bytes back as they are.
std::string decodeHtmlText(std::string bytes)
{
    return bytes;
}

std::string declaredCharset(std::string_view)
{
    return {};
}

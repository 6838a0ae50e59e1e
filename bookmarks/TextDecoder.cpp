#include "TextDecoder.h"

// Placeholder until the real decoder lands: hands the bytes back as they are.
std::string DecodeHtmlText(std::string bytes)
{
    return bytes;
}

std::string DeclaredCharset(std::string_view)
{
    return {};
}

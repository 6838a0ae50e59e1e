// A nlohmann/json SAX handler for the code that treats every value other than a string alike (the
// kind check of a source's first bytes): the scalar events all come to value(), so that it overrides
// only the events it tells apart.
#pragma once

#include "SourceReadError.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <string>

class JsonScalarSax : public nlohmann::json_sax<nlohmann::json>
{
public:
    bool null() override { return value(); }
    bool boolean(bool) override { return value(); }
    bool number_integer(number_integer_t) override { return value(); }
    bool number_unsigned(number_unsigned_t) override { return value(); }
    bool number_float(number_float_t, const string_t&) override { return value(); }
    bool binary(binary_t&) override { return value(); }

protected:
    // The SourceReadError of a parse error at position in a text of that size: a number too large
    // for any type is nlohmann's out_of_range, not a syntax error, and an error at the end is a
    // text cut short.
    [[noreturn]] static void throwParseError(std::size_t position, std::size_t size,
                                             const nlohmann::detail::exception& error)
    {
        if (error.id == 406)
            throw SourceReadError("invalid JSON at byte " + std::to_string(position) +
                                  ": a number out of range");
        throw SourceReadError(std::string(position >= size ? "truncated" : "invalid") + " JSON at byte " +
                              std::to_string(position));
    }

    // A value that is neither a string, an object nor an array; false stops the parse.
    virtual bool value() = 0;
};

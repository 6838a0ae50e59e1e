// A nlohmann/json SAX handler for the code that treats every value other than a string alike (the
// kind check of a source's first bytes): the scalar events all come to value(), so that it overrides
// only the events it tells apart.
#pragma once

#include <nlohmann/json.hpp>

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
    // A value that is neither a string, an object nor an array; false stops the parse.
    virtual bool value() = 0;
};

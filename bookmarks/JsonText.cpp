/*
 * Gives the held string its spare capacity, reallocating a given string only when short.
 */
#include "JsonText.h"

JsonText::JsonText(std::string&& text) : text_(std::move(text))
{
    if (text_.capacity() < text_.size() + Padding)
        text_.reserve(text_.size() + Padding);
}

JsonText::JsonText(std::string_view text)
{
    text_.reserve(text.size() + Padding);
    text_ = text;
}

#include "SourceBytes.h"

SourceBytes::SourceBytes(std::string&& bytes) : bytes_(std::move(bytes))
{
    if (bytes_.capacity() < bytes_.size() + Padding)
        bytes_.reserve(bytes_.size() + Padding);
}

SourceBytes::SourceBytes(std::string_view bytes)
{
    bytes_.reserve(bytes.size() + Padding);
    bytes_ = bytes;
}

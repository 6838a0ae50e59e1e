#include "LineList.h"

#include "ConversionErrors.h"

void LineList::clear()
{
    // Release the room too: a new run starts from nothing, and a long old document should not
    // stay allocated behind a short new one.
    std::vector<std::string>().swap(lines_);
}

void LineList::add(std::string line)
{
    if (lines_.size() >= MaxLines)
        throw ListIndexError();
    lines_.push_back(std::move(line));
}

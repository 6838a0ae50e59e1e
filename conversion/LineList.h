// The converted document: an ordered list of lines with a fixed upper bound on its length.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class LineList
{
public:
    static constexpr std::size_t MaxLines = 16368;

    void clear();
    void add(std::string line); // throws ListIndexError when the list already holds MaxLines lines
    std::size_t size() const { return lines_.size(); }
    const std::string& operator[](std::size_t i) const { return lines_[i]; }

    auto begin() const { return lines_.begin(); }
    auto end() const { return lines_.end(); }

private:
    std::vector<std::string> lines_;
};

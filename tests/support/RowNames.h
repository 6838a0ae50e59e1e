// A table row's name as a GoogleTest name, for the suites whose rows are named for what they show.
// Standard C++ only.
#pragma once

#include <string>
#include <string_view>

// "quirk: H3 with no list" becomes "quirk_H3_with_no_list": letters and digits are kept, every run of
// anything else becomes one underscore, and none is left at either end. Only ASCII letters count, so a
// name is the same in every locale.
inline std::string testName(std::string_view rowName)
{
    std::string name;
    for (const char c : rowName) {
        const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (keep)
            name += c;
        else if (!name.empty() && name.back() != '_')
            name += '_';
    }
    while (!name.empty() && name.back() == '_')
        name.pop_back();
    return name;
}

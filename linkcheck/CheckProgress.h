// The progress line of a link check on a terminal: "1,234 of 8,314 checked, 12 dead, 3 unknown,
// about 0:42 left", written over itself.
#pragma once

#include "LinkChecker.h"

#include <chrono>
#include <string>

class CheckProgress
{
public:
    explicit CheckProgress(int descriptor);
    ~CheckProgress();
    CheckProgress(const CheckProgress&) = delete;
    CheckProgress& operator=(const CheckProgress&) = delete;

    void show(const LinkChecker::Progress& progress);

private:
    int descriptor_;
    std::chrono::steady_clock::time_point start_;
    bool shown_ = false;
};

// The line itself; the time left is left out until it can be estimated.
std::string progressLine(const LinkChecker::Progress& progress, std::chrono::milliseconds elapsed);
// 8314 as "8,314".
std::string withThousands(std::size_t number);

// The line rule for a reader that has found the line's tag marks in its own pass over the bytes,
// so that the line is not read once more to find them.
#pragma once

#include "Conversion.h"
#include "TagMarks.h"

#include <string>
#include <string_view>

std::string ConvertBookmarkLine(std::string_view line, TagMarks marks, UrlStyle urlStyle, bool removeDates);

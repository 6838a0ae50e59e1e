// One input converted in memory, ready to be written: the line engine's converted lines for html,
// the bytes of the export for the other formats, and the input's counts when --stats asks.
#pragma once

#include "BookmarkFilters.h"
#include "ConvertOptions.h"
#include "LineList.h"

#include <optional>
#include <string>
#include <variant>

struct ConvertedInput {
    std::variant<LineList, std::string> content;
    std::optional<BookmarkStats> stats;
    std::optional<std::string> linkStats; // --stats with --check-links
};

// Reads the file by name and converts it as the options say; throws the engine's errors
// (InOutError, ListIndexError) and ConverterError for a --folder the file does not have or a
// link check that was interrupted.
ConvertedInput convertInput(const std::string& fileName, const ConvertOptions& options);

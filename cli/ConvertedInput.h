// One input read and converted in memory, ready to be written: the line engine's converted lines
// for html, the tree the export is written from for the other formats (its bytes are made as they
// are written), and the input's counts when --stats asks.
#pragma once

#include "BookmarkFilters.h"
#include "BookmarkTree.h"
#include "ConvertOptions.h"
#include "LineList.h"

#include <optional>
#include <string>
#include <variant>

struct ConvertedInput {
    std::variant<LineList, BookmarkTree> content;
    ExportFormat format = ExportFormat::Html;
    ExportOptions exportOptions;
    std::optional<BookmarkStats> stats;
};

// Reads the file by name and converts it as the options say; throws the engine's errors
// (InOutError, ListIndexError) and ConverterError for a --folder the file does not have.
ConvertedInput convertInput(const std::string& fileName, const ConvertOptions& options);

// One input read and converted in memory, ready to be written: the line engine's converted lines
// for html, the tree the export is written from for the other formats (its bytes are made as they
// are written), and the input's counts when --stats asks. An export that needs nothing of the whole
// tree (no --unique, --folder or --stats) is written from a stream instead, its file read as it is
// written.
#pragma once

#include "BookmarkFileStream.h"
#include "BookmarkFilters.h"
#include "BookmarkTree.h"
#include "ConvertOptions.h"
#include "LineList.h"
#include "LinkReport.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <variant>

struct ConvertedInput {
    std::variant<LineList, BookmarkTree, std::unique_ptr<BookmarkFileStream>> content;
    ExportFormat format = ExportFormat::Html;
    ExportOptions exportOptions;
    std::optional<BookmarkStats> stats;
    // html: the line of a Ctrl-Z that ended the file early, 0 when all of it was converted.
    std::size_t ctrlZCutLine = 0;
    std::optional<std::string> linkStats; // --stats with --check-links
    // --check-links: what exportOptions.links points to.
    std::unique_ptr<const LinkReport> linkReport;
};

// Reads the file by name and converts it as the options say; throws the engine's InOutError, and
// ConverterError for a file that is no bookmark file, html past the window's line limit, a
// --folder the file does not have and a link check that was interrupted.
ConvertedInput convertInput(const std::string& fileName, const ConvertOptions& options);

// What one run of orvilane-convert is asked to do, as its command line says it.
#pragma once

#include "ExportFormat.h"
#include "LinkChecker.h"
#include "SourceKind.h"
#include "TreeEdits.h"
#include "TreeTidying.h"

#include <optional>
#include <string>
#include <vector>

struct ConvertOptions {
    ExportFormat format = ExportFormat::Html;
    ExportOptions exportOptions;       // style, date removal, byte-order mark
    std::optional<std::string> output; // -o: a file, or a folder of one NAME.EXT per input
    bool outputIsFolder = false;       // -o names an existing folder, or there are several inputs
    std::optional<std::string> folder; // --folder: only that folder's subtree
    // --unique[=exact|same-page]
    UniqueUrls unique = UniqueUrls::Off;
    bool merge = false;                 // --merge: every input into one tree, one output
    bool duplicates = false;            // --duplicates: the groups of one page, not a conversion
    bool spreadsheet = false;           // --spreadsheet: format becomes SpreadsheetCsv once read
    bool stats = false;                 // --stats
    TreeTidying tidying;                // --prune-empty, --sort
    std::string fromCharset;            // --from-charset: for inputs that declare none; empty if not given
    std::optional<SourceKind> kind;     // --from: every input read as that kind
    std::optional<std::string> profile; // --profile: the input is that browser profile's bookmarks
    bool checkLinks = false;            // --check-links
    LinkChecker::Options linkCheck;     // its limits: --per-host, --connections, --timeout, --user-agent
    bool dropDead = false;              // --drop-dead
    bool updateMoved = false;           // --update-moved
    std::vector<std::string> inputs;    // never empty: "-" is standard input
};

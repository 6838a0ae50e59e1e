// Writes the report of --duplicates: text (each page's URL on a line, then a line for each of its
// bookmarks: two spaces, then folder, title and added date separated by tabs; a blank line after
// each page), csv (group,url,folder,title,added; the group numbered from 1) or json (a list of
// {"url", "bookmarks": [{"folder", "title", "added"}]}). Dates as the exports write them.
#pragma once

#include "DuplicateGroups.h"
#include "ExportFormat.h"
#include "ExportOutput.h"

// True for the formats the report is written in.
bool duplicatesFormat(ExportFormat format);

// Into out as it is made; out is finished. Throws std::invalid_argument for another format.
void writeDuplicates(const DuplicateGroups& groups, ExportFormat format, const ExportOptions& options,
                     ExportOutput& out);

// What the fuzzers of the readers our exports are read back by check: the tree written as XBEL
// and as JSON, read back by our readers of them, is the same tree as far as each format carries it
// (XBEL as deep as the XBEL reader reads).
#pragma once

#include "BookmarkTree.h"
#include "CarriedFields.h"
#include "ExportWriters.h"
#include "FuzzOracle.h"
#include "JsonExportReader.h"
#include "XbelReader.h"

#include <algorithm>

inline void checkReadBack(const BookmarkTree& tree)
{
    const std::vector<BookmarkNode> nodes = tree.nodes();
    const bool readableXbel = std::all_of(
        nodes.begin(), nodes.end(), [](const BookmarkNode& node) { return node.depth <= XbelReadableDepth; });
    if (readableXbel)
        require(readXbel(writeExport(tree, ExportFormat::Xbel, {})) == carriedByXbel(tree));
    require(readJsonExport(writeExport(tree, ExportFormat::Json, {})) == carriedByJson(tree));
}

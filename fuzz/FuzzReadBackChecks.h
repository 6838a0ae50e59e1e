// What the fuzzers of the readers our exports are read back by check: the tree written as XBEL
// and as JSON, read back by our readers of them, is the same tree as far as each format carries it.
#pragma once

#include "BookmarkTree.h"
#include "CarriedFields.h"
#include "ExportWriters.h"
#include "FuzzOracle.h"
#include "JsonExportReader.h"
#include "XbelReader.h"

inline void checkReadBack(const BookmarkTree& tree)
{
    require(readXbel(writeExport(tree, ExportFormat::Xbel, {})) == carriedByXbel(tree));
    require(readJsonExport(writeExport(tree, ExportFormat::Json, {})) == carriedByJson(tree));
}

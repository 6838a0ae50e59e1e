// The urls export: every bookmark's URL on a line of its own, in file order.
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"

#include <string>

void writeUrlList(const BookmarkTree& tree, ExportOutput& out);

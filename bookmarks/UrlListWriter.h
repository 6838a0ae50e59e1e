// The urls export: every bookmark's URL on a line of its own, in file order.
#pragma once

#include "BookmarkTree.h"

#include <string>

std::string writeUrlList(const BookmarkTree& tree);

// The json export built back into a tree, key by key, failing the test on any key the format
// does not have; its ISO 8601 dates become seconds again.
#pragma once

#include "BookmarkTree.h"

#include <nlohmann/json.hpp>

// Walks the parsed document with a stack of its own: it can be nested 100,000 deep.
BookmarkTree treeFromJson(const nlohmann::json& document);

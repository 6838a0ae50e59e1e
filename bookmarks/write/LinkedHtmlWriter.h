// The tree as an HTML fragment of nested lists with real links, for the clipboard's text/html.
#pragma once

#include "BookmarkTree.h"

#include <string>

// The root's title as a heading, each folder a list item with its title and its own list, so that a word
// processor or a mail program keeps the links.
std::string writeLinkedHtml(const BookmarkTree& tree);

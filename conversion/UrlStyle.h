// How the line rule and the text export put a bookmark's URL beside its title.
#pragma once

// "Title - URL", "Title (URL)", or the URL alone. The window's style box lists the first two in this
// order, so its index converts to a style, as -s's names do; any value beyond the first two (an index of
// a longer list, say) gives the URL alone, as UrlOnly does.
enum class UrlStyle { Dash = 0, Paren = 1, UrlOnly = 2 };

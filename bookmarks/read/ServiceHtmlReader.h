// Reads the HTML exports of Pocket (ril_export.html) and Instapaper: each <h1> heading (Pocket's
// "Unread" and "Read Archive", Instapaper's "Unread", "Starred" or a folder) becomes a folder
// holding the links listed under it; Pocket's time_added is the added date and its tags
// attribute the tags. Read with the program's own HTML tokenizer and text decoder.
#pragma once

#include "BookmarkTree.h"
#include "SourceBytes.h"

// Never fails: whatever the bytes hold, the links found in them come out. Bytes handed over as a
// string are decoded in place.
BookmarkTree readServiceHtml(SourceBytes bytes);

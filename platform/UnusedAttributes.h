// The attributes a browser's bookmark file gives its bookmarks and folders (dates, icons, charsets,
// keywords, tags) mean nothing to the view's HTML import, which reads past them. It still keeps
// every attribute of a tag as text while it builds a document, so the icons of an export, most of
// its bytes, cost the build several times their size: a 14 MB export took 60 MB more at its peak.
// The view builds its documents from the text without them, and they come out the same.
#pragma once

#include <string>
#include <string_view>

class UnusedAttributes
{
public:
    // html without those attributes on its bookmark (<A>) and folder (<H3>) tags; everything else,
    // and any tag not closed, byte for byte.
    static std::string removedFrom(std::string_view html);
};

#include "UrlListWriter.h"

#include "BookmarkTreeCursor.h"
#include "OneLineText.h"

void writeUrlList(const BookmarkTree& tree, ExportOutput& out)
{
    std::string& list = out.text();
    for (BookmarkTreeCursor cursor(tree); cursor.next();) {
        const BookmarkNode& node = cursor.node();
        if (node.kind != BookmarkNode::Kind::Bookmark)
            continue;
        // A bookmark with no URL has nothing to give here; an empty line would only be noise.
        const std::string url = browserUrl(node.url);
        if (!url.empty()) {
            list += url;
            list += '\n';
            out.entryDone();
        }
    }
}

/*
 * Keeps a single path string that is cut back to the parent's length and extended; the view
 * returned lasts only until the next visit.
 */
#include "FolderPathWalker.h"

void appendFolderTitle(std::string& path, std::string_view title, std::size_t depth)
{
    if (depth > 1)
        path += '/';
    for (const char c : title) {
        if (c == '/' || c == '\\')
            path += '\\';
        path += c;
    }
}

std::string_view FolderPathWalker::visit(const BookmarkNode& node)
{
    if (node.kind != BookmarkNode::Kind::Folder) {
        path_.resize(lengths_.at(node.depth - 1));
        return path_;
    }
    if (node.depth == 0) {
        path_.clear();
    } else {
        // With "a/b" open, lengths_ is {0, 1, 3}: a folder "c" at depth 2 cuts path_ to "a" and
        // makes "a/c".
        path_.resize(lengths_.at(node.depth - 1));
        appendFolderTitle(path_, node.title, node.depth);
    }
    lengths_.resize(node.depth + 1);
    lengths_[node.depth] = path_.size();
    return path_;
}

// Builds a BookmarkTree from the tokens of a bookmark file, the way a browser's import walks it.
#pragma once

#include "BookmarkTree.h"
#include "HtmlText.h"
#include "HtmlTokenizer.h"

#include <cstddef>
#include <optional>
#include <vector>

// Builds the tree from the tokens the way a browser's import walks a bookmark file. A folder
// heading opens a folder; the <DL> lists that follow it are its content, counted, so that the
// </DL> that ends the last of them closes it. A heading with no list after it owns what
// follows up to the next </DL>, which closes that folder only, and a second heading before any
// list makes the first folder end where it stands. The open folders are a stack of their own:
// nothing here recurses, however deep the file nests.
class TreeBuilder
{
public:
    // expectedBytes: what the file holds, which its nodes seldom pass once encoded.
    explicit TreeBuilder(std::size_t expectedBytes = 0) { tree_.reserve(expectedBytes); }

    // Takes every token of the tokenizer's text; with whole, only those no text after it could
    // change (a file read piece by piece).
    void take(HtmlTokenizer& tokenizer, bool whole = false);
    // Ends the file: the node read last goes into the tree.
    void complete();
    BookmarkTree finish();

    // The tree so far: the nodes that are whole.
    BookmarkTree& tree() { return tree_; }
    const BookmarkTree& tree() const { return tree_; }
    // Whether the root's title is the one the whole file would give it.
    bool rootTitleSeen() const { return rootTitleSeen_; }

private:
    enum class Collecting { Nothing, RootTitle, FolderTitle, BookmarkTitle, Description };

    struct OpenFolder {
        std::size_t node;
        std::size_t lists; // <DL> opened inside it and not yet closed
    };

    void startTag(const HtmlToken& token);
    void endTag(const HtmlToken& token);
    void startFolder(const HtmlToken& token);
    void startBookmark(const HtmlToken& token);
    void startCollecting(Collecting what);
    void finishCollecting();
    void openList();
    void closeList();
    // A node is added to the tree once it is whole: a bookmark takes its title and description
    // after its tag, and waits here until the next node or the end.
    void addNode(std::size_t parent, const BookmarkNode& node);
    void addBookmark();

    std::size_t currentFolder() const { return open_.back().node; }

    BookmarkTree tree_;
    HtmlToken token_; // kept, so that its list of attributes is allocated once
    std::vector<OpenFolder> open_{{BookmarkTree::Root, 0}};
    Collecting collecting_ = Collecting::Nothing;
    CollapsedText text_;
    std::string value_;                         // the last attribute value decoded
    BookmarkNode heading_;                      // the folder whose heading is being read
    BookmarkNode bookmark_;                     // the bookmark read last, not yet in the tree
    std::optional<std::size_t> bookmarkParent_; // its folder, while it waits
    bool describable_ = false;                  // whether a <DD> now describes it
    bool rootTitleSeen_ = false;
};

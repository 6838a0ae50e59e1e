// Builds a BookmarkTree from the tokens of a bookmark file, the way a browser's import walks it.
#pragma once

#include "BookmarkTree.h"
#include "HtmlText.h"
#include "HtmlTokenizer.h"

#include <cstddef>
#include <cstdint>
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

    // For a file read in chunks on several threads, each chunk starting at a line start: what a
    // chunk's reading assumed about the state before it, and the state it ended in, for the
    // chunks to be joined in order (ParallelHtmlReader) only where the assumptions held.
    struct ChunkState {
        // The fewest folders open at any time, the assumed ones counted; and the lowest place in
        // that stack (the root 0) where an assumed folder's lists decided what happened, each
        // assumed folder from there up then having been taken to hold one list.
        std::size_t lowestOpen = 0;
        std::size_t lowestDecided = SIZE_MAX;
        // The fewest open as the last node was placed in its folder: a chunk that closes more
        // folders than the file has open is joined only if it places nothing after.
        std::size_t lowestPlaced = 0;
        // At the end, before the last bookmark was added: the lists of each folder open (the
        // root first), whether a title or a text was still being read, whether a <DD> would
        // describe the last bookmark and whether the chunk decided that itself, and whether a
        // <DD> came while that was not yet decided.
        std::vector<std::size_t> lists;
        bool collecting = false;
        bool describable = false;
        bool describableSet = false;
        bool describedUnknown = false;
    };
    // Starts a chunk that does not start the file: inside that many folders, each holding one
    // list, nothing being read, nothing to describe, the root's title seen. The folders are no
    // part of the tree handed over.
    void assumeLineStartInside(std::size_t folders);
    // Ends a chunk that does not end the file: notes its state and adds the bookmark read last.
    void flushAtChunkEnd();
    const std::optional<ChunkState>& chunkState() const { return chunk_; }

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
    void popFolder();
    void setDescribable(bool describable);
    void noteDecisionOnTop();
    // The folder a node read now goes into.
    std::size_t placeNode();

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
    // A chunk's reading: whether describable_ is still the one assumed.
    bool describableUnknown_ = false;
    std::size_t assumedFolders_ = 0;
    std::optional<ChunkState> chunk_;
};

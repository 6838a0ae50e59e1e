// Writes the nodes of a tree in document order, as a walk with a BookmarkTreeCursor does, with
// long stretches of them formatted on several threads. Formatting the rows of a large export is
// most of its time once the file is read on several threads; one thread writing them all made
// the export take five times as long as its reading.
//
// Each stretch is written by a Formatter made for the point where it starts: the folders open
// there and whether the node before it was a folder. Whatever else a format carries from node
// to node has to follow from that. The stretches' texts go on to the output in order, so that
// the export is the same bytes as one formatter writing every node. A tree of a few hundred
// kilobytes is one stretch, written on the calling thread.
#pragma once

#include "BookmarkTree.h"
#include "ExportOutput.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class ParallelNodeWriter
{
public:
    // Where a stretch starts: how the walk stands after the node before it.
    struct Start {
        std::size_t index = 0; // of the stretch's first node; 0 is the root
        // The folders open there, the root first and the innermost last, each with its index;
        // none before the root. A folder stays open until a node no deeper than it comes.
        std::vector<BookmarkNode> openFolders;
        std::vector<std::size_t> openIndexes;
        bool afterFolder = false; // the node before is a folder: the innermost open one

        // The depth of the innermost open folder; 0 before the root as after it.
        std::size_t innermostDepth() const { return openFolders.empty() ? 0 : openFolders.back().depth; }
    };

    // Writes the nodes of one stretch, one at a time, on whichever thread it is given to.
    class Formatter
    {
    public:
        virtual ~Formatter() = default;
        virtual void write(const BookmarkNode& node, std::size_t index, std::string& text) = 0;
    };
    using MakeFormatter = std::function<std::unique_ptr<Formatter>(const Start& start)>;

    // Writes every node of tree, the root first, into out; returns where the walk ends, after
    // the last node, for what a format writes at the end. Throws what the tree's reading or a
    // formatter throws, after the stretches in flight have ended.
    static Start write(const BookmarkTree& tree, const MakeFormatter& makeFormatter, ExportOutput& out);

    // How many bytes of encoded nodes a stretch takes at least: for tests, which make stretches
    // of a node or two. 0 puts the usual length back.
    static void setStretchBytes(std::size_t bytes);
};

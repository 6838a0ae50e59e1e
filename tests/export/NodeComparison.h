// Compares two trees node by node, every field, for the tests that build a tree back from an
// export.
#pragma once

#include "BookmarkTree.h"

#include <gtest/gtest.h>

#include <string>

// Each field is checked with EXPECT, so one run reports all the fields that differ. The parent is
// compared as an index, so both trees must number their nodes alike. A field added to BookmarkNode
// needs a line here, or a difference in it goes unnoticed.
inline void expectSameNode(const BookmarkNode& actual, const BookmarkNode& expected, const std::string& where)
{
    EXPECT_EQ(actual.kind, expected.kind) << where;
    EXPECT_EQ(actual.parent, expected.parent) << where;
    EXPECT_EQ(actual.depth, expected.depth) << where;
    EXPECT_EQ(actual.title, expected.title) << where;
    EXPECT_EQ(actual.url, expected.url) << where;
    EXPECT_EQ(actual.added, expected.added) << where;
    EXPECT_EQ(actual.modified, expected.modified) << where;
    EXPECT_EQ(actual.visited, expected.visited) << where;
    EXPECT_EQ(actual.tags, expected.tags) << where;
    EXPECT_EQ(actual.keyword, expected.keyword) << where;
    EXPECT_EQ(actual.description, expected.description) << where;
    EXPECT_EQ(actual.toolbar, expected.toolbar) << where;
    EXPECT_EQ(actual.unfiled, expected.unfiled) << where;
    EXPECT_EQ(actual.folded, expected.folded) << where;
    EXPECT_EQ(actual.icon, expected.icon) << where;
    EXPECT_EQ(actual.iconUri, expected.iconUri) << where;
}

// The size check comes first and leaves this function on failure, since the loop indexes both
// lists by one count. The calling test itself carries on.
inline void expectSameTree(const BookmarkTree& actual, const BookmarkTree& expected, const std::string& name)
{
    ASSERT_EQ(actual.size(), expected.size()) << name;
    // Both node lists are taken once, before the loop, not once per node.
    const std::vector<BookmarkNode> actualNodes = actual.nodes();
    const std::vector<BookmarkNode> expectedNodes = expected.nodes();
    for (std::size_t i = 0; i < actual.size(); ++i)
        expectSameNode(actualNodes[i], expectedNodes[i], name + ", node " + std::to_string(i));
}

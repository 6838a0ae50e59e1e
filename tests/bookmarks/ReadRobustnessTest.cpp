// Hostile and broken input: the reader always gives a sound tree, never recursion deep enough
// to overflow the stack, never a copy of a huge skipped value; files it cannot read are errors.
#include "BookmarkReader.h"
#include "ConversionErrors.h"
#include "TestFiles.h"
#include "TextDecoder.h"
#include "TreeText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Kind = BookmarkNode::Kind;

// Every node's parent is an open folder before it, one level up.
void expectSound(const BookmarkTree& tree)
{
    ASSERT_EQ(tree.root().kind, Kind::Folder);
    const std::vector<BookmarkNode> nodes = tree.nodes();
    ASSERT_EQ(nodes.size(), tree.size());
    for (std::size_t i = 1; i < nodes.size(); ++i) {
        ASSERT_LT(nodes[i].parent, i);
        ASSERT_EQ(nodes[nodes[i].parent].kind, Kind::Folder);
        ASSERT_EQ(nodes[i].depth, nodes[nodes[i].parent].depth + 1);
    }
    EXPECT_EQ(tree.subtreeEnd(BookmarkTree::Root), tree.size());
}

TEST(ReadRobustness, HundredThousandNestedFoldersAreReadWalkedAndDestroyed)
{
    constexpr std::size_t Depth = 100'000;
    std::string text;
    for (std::size_t i = 0; i < Depth; ++i)
        text += "<DT><H3>F</H3><DL><p>\n";
    text += "<DT><A HREF=\"http://deep/\">deep</A>\n";
    for (std::size_t i = 0; i < Depth; ++i)
        text += "</DL><p>\n";
    text += "<DT><A HREF=\"http://top/\">top</A>\n";

    {
        const BookmarkTree tree = readBookmarks(text);
        ASSERT_EQ(tree.size(), Depth + 3);
        expectSound(tree);
        EXPECT_EQ(tree.nodes()[Depth + 1].url, "http://deep/");
        EXPECT_EQ(tree.nodes()[Depth + 1].depth, Depth + 1);
        EXPECT_EQ(tree.nodes()[Depth + 2].url, "http://top/");
        EXPECT_EQ(tree.nodes()[Depth + 2].depth, 1u);
        EXPECT_EQ(tree.subtreeEnd(1), Depth + 2);
    }
    // Never closed at all.
    text.resize(text.find("</DL>"));
    EXPECT_EQ(readBookmarks(text).size(), Depth + 2);
}

TEST(ReadRobustness, HundredMegabyteLine)
{
    constexpr std::size_t Size = 100'000'000;
    std::string text = "<DL><DT><A HREF=\"http://a/\" ICON=\"data:image/png;base64,";
    text.append(Size, 'A');
    text += "\">a</A><DT><A HREF=\"http://b/\">b</A></DL>";
    {
        const BookmarkTree tree = readBookmarks(text);
        ASSERT_EQ(tree.size(), 3u);
        EXPECT_EQ(tree.nodes()[1].title, "a");
        EXPECT_EQ(tree.nodes()[2].url, "http://b/");
    }
    // The same line with its quote never closed: the tag is cut off by the end of the text.
    text.resize(text.size() - 40);
    EXPECT_EQ(readBookmarks(text).size(), 1u);
    // A line of nothing but '<'s and text.
    text.assign(Size, '<');
    EXPECT_EQ(readBookmarks(text).size(), 1u);
}

TEST(ReadRobustness, BinaryAndNulBytesGiveASoundTree)
{
    std::mt19937 random(8);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string binary(1 << 20, '\0');
    for (char& c : binary)
        c = static_cast<char>(byte(random));
    expectSound(readBookmarks(binary));

    // Markup pieces in random order, NUL bytes among them.
    const std::string pieces[] = {"<DL>", "</DL>", "<DT><H3>", "</H3>", "<A HREF=\"", "\">",
                                  "</A>", "<HR>",  "<DD>",     "<!--",  "-->",        std::string(1, '\0'),
                                  "&#",   "&amp",  "'",        "\"",    "<"};
    std::uniform_int_distribution<std::size_t> pick(0, std::size(pieces) - 1);
    std::string markup;
    for (int i = 0; i < 200'000; ++i)
        markup += pieces[pick(random)];
    expectSound(readBookmarks(markup));
}

TEST(ReadBookmarkFile, ReadsAFile)
{
    TempDir folder;
    const fs::path file = folder.path() / "bookmarks.html";
    std::ofstream(file, std::ios::binary) << "<H1>Root</H1><DL><DT><A HREF=\"http://a/\">a</A></DL>";
    const BookmarkTree tree = readBookmarkFile(file.string());
    EXPECT_EQ(tree.root().title, "Root");
    ASSERT_EQ(tree.size(), 2u);
    EXPECT_EQ(tree.nodes()[1].url, "http://a/");
}

// A Chinese export of many titles, one cut in the middle of a character, declared UTF-8 or not:
// the cut character reads as U+FFFD and every other one as it was, whether the cut falls in the
// first block or long after it.
TEST(ReadBookmarkFile, ACharacterCutInOneTitleSpoilsOnlyThatCharacter)
{
    const std::string words[] = {"\xE4\xB9\xA6\xE7\xAD\xBE", "\xE5\xB7\xA5\xE5\x85\xB7\xE6\xA0\x8F",
                                 "\xE6\x96\xB0\xE9\x97\xBB"}; // bookmarks, toolbar, news
    const std::string meta = "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n";
    TempDir folder;
    const fs::path file = folder.path() / "bookmarks.html";
    for (const std::size_t count : {std::size_t{20}, BookmarkFileBlock / 40}) {
        for (const std::string& head : {meta, std::string()}) {
            std::string bytes = head + "<DL><p>\n";
            std::vector<std::string> expected;
            for (std::size_t i = 0; i < count; ++i) {
                std::string title = words[i % 3] + std::to_string(i);
                if (i == count / 2)
                    title.erase(1, 1); // the first character loses its middle byte
                bytes += "<DT><A HREF=\"http://x/" + std::to_string(i) + "\">" + title + "</A>\n";
                if (i == count / 2)
                    title.replace(0, 2, "\xEF\xBF\xBD");
                expected.push_back(title);
            }
            std::ofstream(file, std::ios::binary) << bytes << "</DL>\n";
            const BookmarkTree tree = readBookmarkFile(file.string());
            const std::vector<BookmarkNode> nodes = tree.nodes();
            std::vector<std::string> titles;
            for (std::size_t i = 1; i < nodes.size(); ++i)
                titles.emplace_back(nodes[i].title);
            EXPECT_EQ(titles, expected) << count << " titles, " << (head.empty() ? "undeclared" : "declared");
        }
    }
}

// A file is read block by block: whatever sits across the end of the first block, the tree is
// the one of the whole text decoded at once.
struct BlockEndRow {
    const char* name;
    std::string head;  // the file's start
    std::string piece; // put at each place across the block's end in turn
};

const BlockEndRow BlockEndRows[] = {
    {"markup of every kind", "<H1>Root</H1>\n<DL><p>\n",
     "<DT><H3 ADD_DATE=\"1\" PERSONAL_TOOLBAR_FOLDER=\"true\">Caf\xC3\xA9 &amp; co</H3>\n<DL><p>"
     "<DT><A HREF=\"http://a/?x=1&amp;y=&#x4E2D;\" ADD_DATE=\"1600000000\" TAGS=\"a, b\" "
     "SHORTCUTURL='kw' ICON=data:x>\xE4\xB8\xAD \xF0\x9F\x98\x80  t&eacute;</A>\n"
     "<DD>about &lt;it&gt;\n<!-- <A HREF=\"http://no/\">comment</A> --><script>var a = '<A HREF=x>';</script>"
     "<HR><DT><A HREF=\"http://b/\">b</A><? pi ?><!DOCTYPE x></DL><p>\n"},
    {"a byte that is not UTF-8 after the first block", "<DL><p>\n",
     "<DT><A HREF=\"http://a/\">caf\xE9</A><DT><A HREF=\"http://b/\">\xC3\xA9</A>"},
    {"a byte-order mark", "\xEF\xBB\xBF<DL><p>\n", "<DT><A HREF=\"http://a/\">\xC3\xA9&#233;</A>"},
    {"a sequence cut off at the end of the file", "<DL><p>\n", "<DT><A HREF=\"http://a/\">a</A>\xE4\xB8"},
    {"a comment longer than the block", "<DL><p>\n",
     "<DT><A HREF=\"http://a/\">a</A><!--" + std::string(BookmarkFileBlock * 3 / 2, 'c') +
         "--><DT><A HREF=\"http://b/\">b</A>"},
};

class ReadAcrossBlockEnd : public testing::TestWithParam<BlockEndRow>
{
};

TEST_P(ReadAcrossBlockEnd, GivesTheTreeOfTheWholeText)
{
    const BlockEndRow& row = GetParam();
    TempDir folder;
    const fs::path file = folder.path() / "bookmarks.html";
    const std::size_t length = row.piece.size();
    // Every place in a short piece; a few in a long one, which runs on past the next block.
    std::vector<std::size_t> cuts;
    if (length < 1000)
        for (std::size_t cut = 0; cut <= length; ++cut)
            cuts.push_back(cut);
    else
        cuts = {0, 1, 100, BookmarkFileBlock / 2, BookmarkFileBlock};
    for (const std::size_t cut : cuts) {
        std::string bytes = row.head;
        bytes.resize(BookmarkFileBlock - cut, '\n');
        bytes += row.piece;
        std::ofstream(file, std::ios::binary) << bytes;
        EXPECT_TRUE(readBookmarkFile(file.string()) == readBookmarks(decodeHtmlText(bytes)))
            << "the block ends " << cut << " bytes into the piece";
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadAcrossBlockEnd, testing::ValuesIn(BlockEndRows),
                         [](const auto& info) { return testName(info.param.name); });

struct FileErrorRow {
    const char* name;
    std::string (*path)(const TempDir&);
    int code;
};

// Failures that stop root too: no chmod.
const FileErrorRow FileErrorRows[] = {
    {"error: file not found", [](const TempDir& f) { return (f.path() / "missing.html").string(); }, 2},
    {"error: a path through a regular file",
     [](const TempDir& f) { return (f.path() / "file/inside.html").string(); }, 3},
    {"error: a folder", [](const TempDir& f) { return (f.path() / "folder").string(); }, 5},
    {"error: NUL in the name",
     [](const TempDir& f) { return (f.path() / "file").string() + std::string(1, '\0'); }, 3},
};

void PrintTo(const FileErrorRow& row, std::ostream* out)
{
    *out << row.name;
}

class ReadBookmarkFileError : public testing::TestWithParam<FileErrorRow>
{
};

TEST_P(ReadBookmarkFileError, ThrowsTheEngineError)
{
    TempDir folder;
    std::ofstream(folder.path() / "file") << "<DT><A HREF=u>x</A>";
    fs::create_directory(folder.path() / "folder");
    try {
        readBookmarkFile(GetParam().path(folder));
        ADD_FAILURE() << "no error";
    } catch (const InOutError& error) {
        EXPECT_EQ(error.code(), GetParam().code);
        EXPECT_EQ(error.what(), InOutError::messageFor(GetParam().code));
    }
}

INSTANTIATE_TEST_SUITE_P(Rows, ReadBookmarkFileError, testing::ValuesIn(FileErrorRows),
                         [](const auto& info) { return testName(info.param.name); });

} // namespace

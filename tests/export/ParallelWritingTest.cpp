// The exports that format their nodes in stretches on several threads (csv, json, netscape) give
// the same bytes as one stretch written on one thread, with stretches so short that they start at
// every node: after a folder and after its last child, deeper than a stretch may start, in a tree
// read whole and in one let go block by block as it is read on several threads.
#include "BookmarkFileStream.h"
#include "BookmarkReader.h"
#include "ExportFiles.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "LargeExports.h"
#include "LinkReport.h"
#include "ParallelNodeWriter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Kind = BookmarkNode::Kind;

// Stretches of at least this many bytes for as long as it lives, the usual length after.
class StretchBytes
{
public:
    explicit StretchBytes(std::size_t bytes) { ParallelNodeWriter::setStretchBytes(bytes); }
    ~StretchBytes() { ParallelNodeWriter::setStretchBytes(0); }
};

struct Written {
    ExportFormat format;
    ExportOptions options;
};

std::vector<Written> parallelFormats(const LinkReport* links)
{
    return {
        {ExportFormat::Csv, {}},
        {ExportFormat::Csv, {.removeDates = true, .links = links}},
        {ExportFormat::SpreadsheetCsv, {}},
        {ExportFormat::Json, {}},
        {ExportFormat::Json, {.removeDates = true, .links = links}},
        {ExportFormat::Netscape, {}},
        {ExportFormat::Netscape, {.removeDates = true}},
    };
}

// Each format at each length of stretch against one stretch.
void expectSameInStretches(const BookmarkTree& tree, const LinkReport* links = nullptr)
{
    for (const Written& written : parallelFormats(links)) {
        SCOPED_TRACE(std::string(formatName(written.format)) + (written.options.removeDates ? " -d" : ""));
        std::string whole;
        {
            const StretchBytes once(std::size_t{1} << 40);
            whole = writeExport(tree, written.format, written.options);
        }
        for (const std::size_t bytes : {1, 7, 64, 1000}) {
            const StretchBytes stretches(bytes);
            EXPECT_EQ(writeExport(tree, written.format, written.options), whole) << "stretches of " << bytes;
        }
    }
}

// Folders nested depth deep, each holding a bookmark before and after the next one, an empty
// folder and a separator: a stretch starts after each kind of node, at every depth.
BookmarkTree nestedTree(std::size_t depth)
{
    BookmarkTree tree;
    tree.root().title = "Nested";
    std::size_t parent = BookmarkTree::Root;
    std::vector<std::size_t> folders;
    for (std::size_t level = 0; level < depth; ++level) {
        BookmarkNode before =
            bookmarkNode("before " + std::to_string(level), "https://a.example/" + std::to_string(level));
        before.added = 1700000000 + static_cast<std::int64_t>(level);
        tree.add(parent, before);
        tree.add(parent, folderNode("empty " + std::to_string(level)));
        tree.add(parent, Kind::Separator);
        parent = tree.add(parent, folderNode("level/" + std::to_string(level)));
        folders.push_back(parent);
    }
    for (std::size_t level = depth; level-- > 0;) {
        const std::size_t folder = level == 0 ? BookmarkTree::Root : folders[level - 1];
        tree.add(folder, bookmarkNode("after, \"" + std::to_string(level) + "\"",
                                      "https://b.example/?q=" + std::to_string(level)));
    }
    return tree;
}

TEST(ParallelWriting, GivesTheBytesOfOneStretch)
{
    const struct {
        const char* name;
        BookmarkTree tree;
    } rows[] = {
        {"only the root", BookmarkTree()},
        {"a folder in the root, empty", nestedTree(1)},
        {"nested folders, each kind of node before a stretch", nestedTree(12)},
        {"deeper than a stretch may start", nestedTree(300)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        expectSameInStretches(row.tree);
    }
}

TEST(ParallelWriting, GivesTheBytesOfOneStretchForEveryRealExport)
{
    const std::vector<std::filesystem::path> fixtures = fixtureFiles();
    if (fixtures.empty())
        GTEST_SKIP() << missingFixtures("real bookmark exports");
    for (const std::filesystem::path& fixture : fixtures) {
        SCOPED_TRACE(fixture.filename().string());
        expectSameInStretches(readBookmarkFile(fixture.string()));
    }
}

TEST(ParallelWriting, ALinkReportIsReadFromEveryThread)
{
    BookmarkTree tree = nestedTree(40);
    LinkReport links;
    for (std::size_t level = 0; level < 40; level += 3)
        links.add("https://a.example/" + std::to_string(level),
                  LinkCheck{LinkStatus::Dead, 404, {}, 1700000000, "gone"});
    expectSameInStretches(tree, &links);
}

// A large file is read on several threads and let go block by block while it is written.
TEST(ParallelWriting, AFileReadWhileWrittenGivesTheBytesOfItsWholeTree)
{
    const TempDir dir;
    const std::string name = dir.file("large.html");
    writeRealisticFile(name, 60'000); // past the size read on several threads
    const BookmarkTree whole = readBookmarkFile(name);
    for (const ExportFormat format : {ExportFormat::Csv, ExportFormat::Json, ExportFormat::Netscape}) {
        SCOPED_TRACE(std::string(formatName(format)));
        std::string expected;
        {
            const StretchBytes once(std::size_t{1} << 40);
            expected = writeExport(whole, format, {});
        }
        const StretchBytes stretches(4096);
        const std::unique_ptr<BookmarkFileStream> stream = BookmarkFileStream::open(name);
        ASSERT_NE(stream, nullptr);
        EXPECT_EQ(writeExport(stream->tree(), format, {}), expected);
    }
}

class FailingFormatter : public ParallelNodeWriter::Formatter
{
public:
    void write(const BookmarkNode& node, std::size_t, std::string& text) override
    {
        if (node.title == "before 7")
            throw std::runtime_error("no room for node 7");
        text += node.title;
    }
};

TEST(ParallelWriting, AFormatterThatFailsStopsTheWritingWithItsError)
{
    const BookmarkTree tree = nestedTree(20);
    const StretchBytes stretches(16);
    ExportOutput out;
    EXPECT_THROW(
        {
            try {
                ParallelNodeWriter::write(
                    tree,
                    [](const ParallelNodeWriter::Start&) { return std::make_unique<FailingFormatter>(); },
                    out);
            } catch (const std::runtime_error& error) {
                EXPECT_STREQ(error.what(), "no room for node 7");
                throw;
            }
        },
        std::runtime_error);
    EXPECT_EQ(out.take().find("before 7"), std::string::npos);
}

} // namespace

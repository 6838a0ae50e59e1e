// What a link check adds to the exports, read back with their parsers: the csv columns and json
// keys with each bookmark's check, and the dead mark of text and Markdown that leaves the links
// themselves as they were.
#include "CsvReader.h"
#include "ExportTrees.h"
#include "ExportWriters.h"
#include "LinkReport.h"
#include "MarkdownReadBack.h"

#include <cmark.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <memory>
#include <sstream>

namespace {

constexpr std::int64_t CheckedAt = 1767225600; // 2026-01-01T00:00:00Z

// The exports take the report by pointer, so a Checked has to live as long as the options that
// point into it.
struct Checked {
    BookmarkTree tree;
    LinkReport report;
};

// One bookmark of each status, and one that shares the dead one's URL.
Checked checkedTree()
{
    // The mail bookmark is left out of the report on purpose: it is the one that was not checked.
    // The report is filled by URL and not by bookmark, so a single entry serves both "Gone"
    // bookmarks.
    Checked checked;
    BookmarkTree& tree = checked.tree;
    const std::size_t folder = tree.add(BookmarkTree::Root, folderNode("Links"));
    tree.add(folder, bookmarkNode("Fine", "https://example.org/fine"));
    tree.add(folder, bookmarkNode("Moved, with a comma", "https://example.org/old"));
    tree.add(folder, bookmarkNode("Gone [old]", "https://example.org/gone"));
    tree.add(folder, bookmarkNode("Busy", "https://example.org/busy"));
    tree.add(folder, bookmarkNode("Mail", "mailto:someone@example.org"));
    tree.add(BookmarkTree::Root, bookmarkNode("Gone again", "https://example.org/gone"));
    checked.report.add("https://example.org/fine",
                       {LinkStatus::Ok, 200, "https://example.org/fine", CheckedAt, {}});
    // The final URL holds a comma, so the csv has to quote it to keep the columns in place.
    checked.report.add("https://example.org/old",
                       {LinkStatus::Moved, 200, "https://example.org/new?a=1,2", CheckedAt, {}});
    checked.report.add("https://example.org/gone",
                       {LinkStatus::Dead, 404, "https://example.org/gone", CheckedAt, "HTTP 404"});
    // 0 stands for no HTTP answer at all, and the exports must not show it as a status code.
    checked.report.add("https://example.org/busy",
                       {LinkStatus::Unknown, 0, "https://example.org/busy", CheckedAt, "timed out"});
    return checked;
}

// All text, as the csv has it; the JSON test turns httpStatus back into a number.
struct ExpectedCheck {
    std::string status, httpStatus, finalUrl, checkedAt;
};

// In the order of the tree: the folder's five bookmarks, then the one under the root. Both tests
// that use the table go through it by position.
const ExpectedCheck ExpectedRows[] = {
    {"ok", "200", "https://example.org/fine", "2026-01-01T00:00:00Z"},
    {"moved", "200", "https://example.org/new?a=1,2", "2026-01-01T00:00:00Z"},
    {"dead", "404", "https://example.org/gone", "2026-01-01T00:00:00Z"},
    {"unknown", "", "https://example.org/busy", "2026-01-01T00:00:00Z"},
    {"not checked", "", "", ""},
    {"dead", "404", "https://example.org/gone", "2026-01-01T00:00:00Z"},
};

TEST(LinkColumns, csvAddsTheFourColumnsAfterTheOthers)
{
    const Checked checked = checkedTree();
    ExportOptions options;
    options.links = &checked.report;
    const std::vector<CsvRecord> records = readCsv(writeExport(checked.tree, ExportFormat::Csv, options));
    // The header and one row for each bookmark; the folder "Links" has none. An ASSERT, because
    // the loop reads records[i + 1].
    ASSERT_EQ(records.size(), 1 + std::size(ExpectedRows));
    const CsvRecord& header = records.front();
    // Nine columns without a check and four more with one.
    ASSERT_EQ(header.size(), 13u);
    // Counted from the end, so this also shows that nothing follows the four.
    EXPECT_EQ(CsvRecord(header.end() - 4, header.end()),
              (CsvRecord{"status", "http_status", "final_url", "checked_at"}));
    for (std::size_t i = 0; i < std::size(ExpectedRows); ++i) {
        const CsvRecord& row = records[i + 1];
        // The bookmark that was not checked has to have as many fields as the others, or the last
        // four would be the wrong ones.
        ASSERT_EQ(row.size(), header.size()) << "row " << i;
        const ExpectedCheck& expected = ExpectedRows[i];
        EXPECT_EQ(CsvRecord(row.end() - 4, row.end()),
                  (CsvRecord{expected.status, expected.httpStatus, expected.finalUrl, expected.checkedAt}))
            << "row " << i;
    }

    // Without a check the csv is as it always was.
    const std::vector<CsvRecord> unchecked = readCsv(writeExport(checked.tree, ExportFormat::Csv, {}));
    EXPECT_EQ(unchecked.front().size(), 9u);
}

TEST(LinkColumns, jsonAddsTheSameKeys)
{
    const Checked checked = checkedTree();
    ExportOptions options;
    options.links = &checked.report;
    const nlohmann::json root = nlohmann::json::parse(writeExport(checked.tree, ExportFormat::Json, options));
    // Puts the bookmarks in the order of ExpectedRows: first the children of the folder "Links",
    // then the root's second child, "Gone again".
    std::vector<nlohmann::json> bookmarks(root.at("children").at(0).at("children").begin(),
                                          root.at("children").at(0).at("children").end());
    bookmarks.push_back(root.at("children").at(1));
    ASSERT_EQ(bookmarks.size(), std::size(ExpectedRows));
    for (std::size_t i = 0; i < bookmarks.size(); ++i) {
        const nlohmann::json& bookmark = bookmarks[i];
        const ExpectedCheck& expected = ExpectedRows[i];
        EXPECT_EQ(bookmark.at("status"), expected.status) << i;
        // An unchecked bookmark has a status but none of the other keys, so the checks below,
        // which use at, would throw for it.
        if (expected.status == "not checked") {
            EXPECT_FALSE(bookmark.contains("final_url")) << i;
            continue;
        }
        // The key is left out when there was no HTTP answer, and value then gives 0. For "Busy"
        // the expected text is empty, so both sides are 0; for the dead link both are 404.
        EXPECT_EQ(bookmark.value("http_status", 0),
                  expected.httpStatus.empty() ? 0 : std::stoi(expected.httpStatus))
            << i;
        EXPECT_EQ(bookmark.at("final_url"), expected.finalUrl) << i;
        EXPECT_EQ(bookmark.at("checked_at"), expected.checkedAt) << i;
    }
    // Index 3 is "Busy". The reason is in the JSON only; the csv has no column for it.
    EXPECT_EQ(bookmarks[3].at("reason"), "timed out");
}

TEST(LinkColumns, textMarksDeadLinksOnly)
{
    const Checked checked = checkedTree();
    ExportOptions options;
    options.links = &checked.report;
    std::istringstream lines(writeExport(checked.tree, ExportFormat::Text, options));
    std::vector<std::string> marked;
    for (std::string line; std::getline(lines, line);) {
        // The length is compared first, because the subtraction is unsigned and would wrap around
        // on a line shorter than the mark.
        if (line.size() >= DeadLinkMark.size() &&
            line.compare(line.size() - DeadLinkMark.size(), DeadLinkMark.size(), DeadLinkMark) == 0)
            marked.push_back(line.substr(line.find_first_not_of(' ')));
    }
    // Two lines and no more: moved, unknown and unchecked links stay unmarked. The brackets in the
    // title are unescaped, as this is plain text.
    EXPECT_EQ(marked, (std::vector<std::string>{"Gone [old] - https://example.org/gone (dead link)",
                                                "Gone again - https://example.org/gone (dead link)"}));
}

// The text that follows each link in its list item, as cmark reads it.
std::vector<std::string> textAfterLinks(const std::string& markdown)
{
    const std::unique_ptr<cmark_node, decltype(&cmark_node_free)> document(
        cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT), cmark_node_free);
    std::vector<std::string> after;
    // The iterator is not owned by a smart pointer, so the function has to reach cmark_iter_free
    // below, which runs before the document is released.
    cmark_iter* iter = cmark_iter_new(document.get());
    // cmark reports a link twice, on entering and on leaving it. Only the first is used, or each
    // link would be counted double.
    for (cmark_event_type event; (event = cmark_iter_next(iter)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(iter);
        if (event != CMARK_EVENT_ENTER || cmark_node_get_type(node) != CMARK_NODE_LINK)
            continue;
        std::string text;
        // Collects what follows the link among its siblings. cmark_node_get_literal gives null for
        // nodes that hold no text of their own, and a null cannot be appended to a string.
        for (cmark_node* next = cmark_node_next(node); next; next = cmark_node_next(next))
            text += cmark_node_get_literal(next) ? cmark_node_get_literal(next) : "";
        // Pushed even when empty, so that positions in the result match the links in the document.
        after.push_back(text);
    }
    cmark_iter_free(iter);
    return after;
}

TEST(LinkColumns, markdownMarksDeadLinksAfterTheLinkWhichStaysTheSame)
{
    const Checked checked = checkedTree();
    ExportOptions options;
    options.links = &checked.report;
    const std::string markdown = writeExport(checked.tree, ExportFormat::Markdown, options);
    // readMarkdown gives the same items with and without the report, so the mark has changed no
    // title, URL or level.
    EXPECT_EQ(readMarkdown(markdown), readMarkdown(writeExport(checked.tree, ExportFormat::Markdown, {})));
    const std::string dead(DeadLinkMark);
    // In file order: the folder's bookmarks, then the root's own.
    EXPECT_EQ(textAfterLinks(markdown), (std::vector<std::string>{"", "", dead, "", "", dead}));
}

} // namespace

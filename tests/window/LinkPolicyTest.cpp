/*
 * Runs LinkPolicy::decide over a table of links and compares the action and target it returns with
 * the expected ones. The outcome depends on the disk as well as on the link's text, so the test
 * first fills a temporary folder with the files and the subfolder that the rows name.
 */
#include "LinkPolicy.h"

#include "BookmarkFiles.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Action = LinkPolicy::Action;

TEST(LinkPolicyTest, DecidesWhatAClickDoes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeTestFile(dir.filePath("page.htm"), "x");
    writeTestFile(dir.filePath("UPPER.HTML"), "x");
    writeTestFile(dir.filePath("notes.txt"), "x");
    // A folder whose name ends like a page: the suffix alone must not be enough for LoadFile.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("folder.htm")));
    // shown.htm is never written; it only gives relative links a place to start from, so page.htm
    // resolves to the file beside it. With an empty QUrl as base there is no such place, and the
    // same link is ignored.
    const QUrl base = QUrl::fromLocalFile(dir.filePath(QStringLiteral("shown.htm")));

    struct Row {
        const char* what;
        QString link;
        QUrl base;
        Action action;
        // The anchor without its #, or a local path with its #anchor kept; empty for OpenOutside
        // and Ignore.
        QString target;
    };
    const Row rows[] = {
        {"anchor alone scrolls", QStringLiteral("#end"), base, Action::ScrollToAnchor, QStringLiteral("end")},
        {"anchor of a document with no folder scrolls", QStringLiteral("#end"), QUrl(),
         Action::ScrollToAnchor, QStringLiteral("end")},
        {"http leaves", QStringLiteral("http://example.org/"), base, Action::OpenOutside, {}},
        {"scheme in capitals leaves", QStringLiteral("HTTPS://example.org/"), base, Action::OpenOutside, {}},
        {"ftp leaves", QStringLiteral("ftp://example.org/f"), base, Action::OpenOutside, {}},
        {"mailto leaves", QStringLiteral("mailto:someone@example.org"), base, Action::OpenOutside, {}},
        {"relative HTML file loads", QStringLiteral("page.htm"), base, Action::LoadFile,
         dir.filePath("page.htm")},
        {"suffix in capitals loads", QStringLiteral("UPPER.HTML"), base, Action::LoadFile,
         dir.filePath("UPPER.HTML")},
        {"file with an anchor keeps it", QStringLiteral("page.htm#part"), base, Action::LoadFile,
         dir.filePath("page.htm") + "#part"},
        {"file URL loads", QUrl::fromLocalFile(dir.filePath("page.htm")).toString(), QUrl(), Action::LoadFile,
         dir.filePath("page.htm")},
        {"relative link of a document with no folder",
         QStringLiteral("page.htm"),
         QUrl(),
         Action::Ignore,
         {}},
        {"missing file", QStringLiteral("missing.htm"), base, Action::Ignore, {}},
        {"file that is no HTML", QStringLiteral("notes.txt"), base, Action::Ignore, {}},
        {"folder with an HTML name", QStringLiteral("folder.htm"), base, Action::Ignore, {}},
        {"javascript", QStringLiteral("javascript:alert(1)"), base, Action::Ignore, {}},
        {"data", QStringLiteral("data:text/html,<p>x</p>"), base, Action::Ignore, {}},
        {"place", QStringLiteral("place:sort=8"), base, Action::Ignore, {}},
    };
    for (const Row& row : rows) {
        const LinkPolicy::Decision decision = LinkPolicy::decide(QUrl(row.link), row.base);
        // The table runs in one test, so row.what tells which link failed.
        EXPECT_EQ(decision.action, row.action) << row.what;
        EXPECT_EQ(decision.target, row.target) << row.what;
    }
}

} // namespace

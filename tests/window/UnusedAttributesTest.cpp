/*
 * Checks UnusedAttributes::removedFrom in two ways. A table of short HTML snippets fixes the exact
 * output, both for the attributes that leave A and H3 tags and for the input that has to come
 * through unchanged. The second test runs whole export files through the function and compares the
 * documents Qt builds with and without the attributes, so dropping one that the import reads would
 * show up there.
 */
#include "UnusedAttributes.h"
#include "Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <string>

namespace {

// Names match as a whole and in any case: ICON goes, while ICONS and DATA-ICON stay. The
// whitespace before a removed attribute goes too, except where the next one follows directly:
// HREF="h" ICON="i"NAME="n" must give HREF="h" NAME="n", still with a space between.
TEST(UnusedAttributes, onlyABookmarksAndAFoldersDatesIconsAndTagsGo)
{
    // After a malformed part, such as TAGS= followed by a space, the rest of the tag is kept: an
    // ICON before it goes, one after it stays. ICON="j" in front of =v also stays, since without
    // it X would take v as its value.
    const struct {
        const char* name;
        std::string html;
        std::string expected;
    } rows[] = {
        {"a bookmark",
         R"(<DT><A HREF="http://a/" ADD_DATE="1" LAST_VISIT="2" LAST_MODIFIED="3" ICON_URI="http://a/f.ico" ICON="data:image/png;base64,iVBO">t</A>)",
         R"(<DT><A HREF="http://a/">t</A>)"},
        {"a folder", R"(<DT><H3 ADD_DATE="1" LAST_MODIFIED="2" PERSONAL_TOOLBAR_FOLDER="true">Bar</H3>)",
         R"(<DT><H3>Bar</H3>)"},
        {"any case, unquoted, single quotes, spaces and lines",
         "<a href=x icon=abc\n  Last_Charset = 'UTF-8'\tTAGS=\"a,b\" SHORTCUTURL=k>t</a>", "<a href=x>t</a>"},
        {"what the view reads stays, in its order",
         R"(<A NAME="n" ADD_DATE="1" HREF="h" ID="i" TARGET="_blank" FEEDURL="f" TITLE="x">t</A>)",
         R"(<A NAME="n" HREF="h" ID="i" TARGET="_blank" TITLE="x">t</A>)"},
        {"a quoted value may hold '>' and another quote", R"(<A HREF="a>b" ICON="c'd>e" NAME='x"y'>t</A>)",
         R"(<A HREF="a>b" NAME='x"y'>t</A>)"},
        {"names that only look alike", R"(<A ICONS="1" DATA-ICON="2" ADD_DATES="3">t</A>)",
         R"(<A ICONS="1" DATA-ICON="2" ADD_DATES="3">t</A>)"},
        {"other tags", R"(<DL ADD_DATE="1"><P ICON="x"><H1 LAST_MODIFIED="2">)",
         R"(<DL ADD_DATE="1"><P ICON="x"><H1 LAST_MODIFIED="2">)"},
        {"text, comments and raw text", R"(a ADD_DATE="1" <!-- <A ICON="x"> --><TITLE><A ICON="y"></TITLE>)",
         R"(a ADD_DATE="1" <!-- <A ICON="x"> --><TITLE><A ICON="y"></TITLE>)"},
        {"a closing tag and a lone name", R"(</A ICON="x"><A ICON>t</A>)", R"(</A ICON="x"><A>t</A>)"},
        {"a tag not closed", R"(<A HREF="h">t</A><A HREF="u" ICON="x)",
         R"(<A HREF="h">t</A><A HREF="u" ICON="x)"},
        {"no attribute joins the one before it", R"(<A HREF="h" ICON="i"NAME="n" X ICON="j" =v>t</A>)",
         R"(<A HREF="h" NAME="n" X ICON="j" =v>t</A>)"},
        {"a bare value after a space, which may be the next attribute, keeps the rest",
         R"(<A ICON="i" HREF="h" TAGS= NAME="n" ICON="">t</A>)",
         R"(<A HREF="h" TAGS= NAME="n" ICON="">t</A>)"},
        {"an '=' with no name keeps the rest", R"(<A ICON="i" HREF="h" = ICON="">t</A>)",
         R"(<A HREF="h" = ICON="">t</A>)"},
    };
    for (const auto& row : rows)
        EXPECT_EQ(UnusedAttributes::removedFrom(row.html), row.expected) << row.name;
}

// Qt's import is the judge: every real export gives the view the same document without them.
TEST(UnusedAttributes, theViewsDocumentOfEveryRealExportStaysTheSame)
{
    const QDir fixtures(QString::fromStdString(fixturesDir()));
    const QStringList names =
        fixtures.entryList({QStringLiteral("*.htm"), QStringLiteral("*.html")}, QDir::Files);
    // With no files the loop would compare nothing, so the test reports itself as skipped instead
    // of passed.
    if (names.isEmpty())
        GTEST_SKIP() << missingFixtures("*.html");
    for (const QString& name : names) {
        QFile file(fixtures.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
        const QByteArray bytes = file.readAll();
        const std::string without =
            UnusedAttributes::removedFrom(std::string_view(bytes.constData(), bytes.size()));
        // Equal sizes are allowed, for a file that has none of these attributes.
        EXPECT_LE(without.size(), std::size_t(bytes.size()));
        QTextDocument whole;
        whole.setHtml(QString::fromUtf8(bytes));
        QTextDocument lighter;
        lighter.setHtml(QString::fromUtf8(without.data(), qsizetype(without.size())));
        // Both sides are written by the same toHtml, so a difference comes from what the import
        // read.
        EXPECT_EQ(lighter.toHtml(), whole.toHtml()) << name.toStdString();
    }
}

} // namespace

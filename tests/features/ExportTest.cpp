/*
 * Runs the window's export and copy commands and reads the results back with parsers of their own,
 * such as cmark, libxml2 and nlohmann's JSON. The helpers reduce each format to the same list of
 * titles and URLs, so that one expected list serves them. A test loads a file into the view,
 * queues the file name and the answers to message boxes, and only then triggers the command, since
 * the command takes them as it runs. The error cases also check that the clipboard, the source or
 * the target was left alone.
 */
#include "FeatureWindow.h"

#include "Application.h"
#include "BookmarkReader.h"
#include "Conversion.h"
#include "CsvReader.h"
#include "ExportDialog.h"
#include "ModalAnswerer.h"
#include "OrgReadBack.h"

#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMimeData>
#include <QTextBlock>
#include <QTextDocument>

#include <cmark.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <optional>
#include <system_error>
#include <utility>
#include <vector>

namespace {

using Bookmarks = std::vector<std::pair<std::string, std::string>>; // title, URL in file order

// What RepeatedTitles holds.
const Bookmarks Expected = {{"Alpha news", "http://one.example/"},
                            {"Beta", "http://two.example/"},
                            {"ALPHA news", "http://three.example/"},
                            {"Gamma", "http://four.example/"},
                            {"alpha news", "http://five.example/"}};

// Joins the text nodes found at any depth below the node, so a title with emphasis inside still
// reads as one: "a *b* c" gives "a b c". Nodes of other types add no text of their own.
std::string TextOf(cmark_node* node)
{
    std::string text;
    cmark_iter* walk = cmark_iter_new(node);
    for (cmark_event_type event; (event = cmark_iter_next(walk)) != CMARK_EVENT_DONE;)
        if (event == CMARK_EVENT_ENTER && cmark_node_get_type(cmark_iter_get_node(walk)) == CMARK_NODE_TEXT)
            text += cmark_node_get_literal(cmark_iter_get_node(walk));
    cmark_iter_free(walk);
    return text;
}

// The iterator reports a link twice, on entering and on leaving it, and only the first counts. The
// title and URL are copied into the list before the document that owns them is freed.
Bookmarks MarkdownLinks(const std::string& markdown)
{
    Bookmarks links;
    cmark_node* document = cmark_parse_document(markdown.data(), markdown.size(), CMARK_OPT_DEFAULT);
    cmark_iter* walk = cmark_iter_new(document);
    for (cmark_event_type event; (event = cmark_iter_next(walk)) != CMARK_EVENT_DONE;) {
        cmark_node* node = cmark_iter_get_node(walk);
        if (event == CMARK_EVENT_ENTER && cmark_node_get_type(node) == CMARK_NODE_LINK)
            links.emplace_back(TextOf(node), cmark_node_get_url(node));
    }
    cmark_iter_free(walk);
    cmark_node_free(document);
    return links;
}

// Walks the tree with a stack of its own and not by recursion. For children A and B it pushes B
// and then A, so A and what is below it come out before B.
Bookmarks JsonBookmarks(const std::string& text)
{
    Bookmarks found;
    std::vector<nlohmann::json> pending = {nlohmann::json::parse(text)};
    // Children are pushed in reverse, so that they come off the stack in file order.
    while (!pending.empty()) {
        // Taken out before pop_back, which destroys the element; a reference to it would be left
        // dangling.
        const nlohmann::json node = std::move(pending.back());
        pending.pop_back();
        // A node without a type is walked for its children like a folder. A bookmark without a
        // title or URL makes at() throw, which fails the test.
        if (node.value("type", "") == "bookmark")
            found.emplace_back(node.at("title").get<std::string>(), node.at("url").get<std::string>());
        if (node.contains("children"))
            for (auto child = node["children"].rbegin(); child != node["children"].rend(); ++child)
                pending.push_back(*child);
    }
    return found;
}

// libxml2 hands over a newly allocated text, which has to be copied and then released with
// xmlFree. A null result becomes an empty string.
std::string XmlText(const xmlNode* node)
{
    xmlChar* text = xmlNodeGetContent(node);
    std::string value = text ? reinterpret_cast<const char*>(text) : "";
    xmlFree(text);
    return value;
}

// The bookmarks of an XBEL document as libxml2 parses it, in document order.
Bookmarks XbelBookmarks(const std::string& text)
{
    Bookmarks found;
    xmlDoc* document =
        xmlReadMemory(text.data(), static_cast<int>(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    // An ASSERT cannot be used in a function that returns a value, so the failure is recorded here
    // and the return below ends the walk.
    EXPECT_NE(document, nullptr);
    if (!document)
        return found;
    // Walked in document order without recursion: next child, else the next sibling of the
    // nearest ancestor that has one.
    for (const xmlNode* node = xmlDocGetRootElement(document); node;) {
        if (node->type == XML_ELEMENT_NODE && xmlStrEqual(node->name, BAD_CAST "bookmark")) {
            std::string title;
            // Looks only at direct children. A bookmark without a title element is kept with an
            // empty title.
            for (const xmlNode* child = node->children; child; child = child->next)
                if (child->type == XML_ELEMENT_NODE && xmlStrEqual(child->name, BAD_CAST "title"))
                    title = XmlText(child);
            // xmlGetProp returns an allocated copy too, released once the pair has been stored.
            xmlChar* href = xmlGetProp(node, BAD_CAST "href");
            found.emplace_back(title, reinterpret_cast<const char*>(href));
            xmlFree(href);
        }
        if (node->children) {
            node = node->children;
            continue;
        }
        // Climbs until a node has a next sibling. It stops below the document node, where node
        // becomes null, and that ends the outer loop after the last element.
        while (node && !node->next)
            node = node->parent && node->parent->type != XML_DOCUMENT_NODE ? node->parent : nullptr;
        if (node)
            node = node->next;
    }
    xmlFreeDoc(document);
    return found;
}

// Takes the first record as the header and finds the columns by name, so their order and the
// columns beside them do not matter. An empty text gives an empty list.
Bookmarks CsvBookmarks(const std::string& text)
{
    const std::vector<CsvRecord> records = readCsv(text);
    Bookmarks found;
    if (records.empty())
        return found;
    const CsvRecord& header = records.front();
    const auto column = [&](const char* name) {
        // A name the header lacks gives the header's size, an index past the last column, so that
        // at() below throws for a record no longer than the header.
        return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) - header.begin());
    };
    const std::size_t title = column("title"), url = column("url");
    for (std::size_t row = 1; row < records.size(); ++row)
        found.emplace_back(records[row].at(title), records[row].at(url));
    return found;
}

// Splits at line feeds and drops one carriage return before each, so files with either line ending
// compare alike. What follows the last line feed is left out: "a\r\nb\nc" gives a and b. A last
// line therefore counts only if it is ended.
std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

// Looks for the wanted text anywhere within one line, so indentation or a list mark around it does
// no harm, but a text broken over two lines is not found.
bool HasLine(const std::string& text, const std::string& wanted)
{
    const auto lines = Lines(text);
    return std::find_if(lines.begin(), lines.end(), [&](const std::string& line) {
               return line.find(wanted) != std::string::npos;
           }) != lines.end();
}

// The content expected of the converted file: the lines ConvertBookmarkFile gives for the same
// source and choices, each ended by CR LF, the last one too.
QByteArray converted(const QString& file, int style, bool removeDates)
{
    LineList lines;
    ConvertBookmarkFile(QFile::encodeName(file).toStdString(), static_cast<UrlStyle>(style), removeDates,
                        lines);
    QByteArray bytes;
    for (const std::string& line : lines)
        bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

// Writes the list with repeated titles into the test folder before each test. The tests start from
// that file and compare with Expected, which holds the same bookmarks.
class ExportTest : public FeatureWindowTest
{
protected:
    void SetUp() override
    {
        FeatureWindowTest::SetUp();
        source = writeFile("list.htm", repeatedTitles());
    }
    std::string Read(const QString& path) { return readTestFile(path).toStdString(); }
    // Sets the window's own controls. The style is the combo box's index, the same number that
    // converted() casts to UrlStyle, so that both sides of a comparison use one style.
    void setChoices(int style, bool removeDates)
    {
        find<QComboBox>("CB_Style")->setCurrentIndex(style);
        find<QCheckBox>("CHK_RemoveDate")->setChecked(removeDates);
    }

    QString source;
};

TEST_F(ExportTest, TheDialogOffersOneFilterPerFormat)
{
    // The order matters as well as the names: the filter indexes in the tests below count from 1
    // in this list, so 2 is CSV, 6 is XBEL and 10 is the bookmark file for browsers.
    EXPECT_EQ(FileDialog::nameFilters(TExportDialog::Filter()),
              QStringList({"Markdown (*.md)", "CSV (*.csv)", "JSON (*.json)", "Text (*.txt)", "URLs (*.txt)",
                           "XBEL (*.xbel)", "Org (*.org)", "Converted bookmark file (*.html)",
                           "CSV for spreadsheets (*.csv)", "Bookmark file for browsers (*.html)"}));
}

TEST_F(ExportTest, TheFormatFollowsTheFilterUnlessTheNameSaysOtherwise)
{
    struct Row {
        const char* what;
        QString typed;
        int filterIndex;
        QString written;
        ExportFormat format;
    };
    // Three extensions belong to two formats each, and there the filter decides if it is one of
    // the two. A typed .txt with filter 5 is URLs, but with filter 1, Markdown, it falls to Text,
    // the plain one. In the same way .csv is the spreadsheet kind only with filter 9, and .html
    // the browsers' kind only with filter 10.
    const Row rows[] = {
        {"no extension gets the filter's", "/x/list", 2, "/x/list.csv", ExportFormat::Csv},
        {"the filter's own extension", "/x/list.json", 3, "/x/list.json", ExportFormat::Json},
        {"another filter's extension wins", "/x/list.md", 6, "/x/list.md", ExportFormat::Markdown},
        {"upper-case extension", "/x/LIST.CSV", 1, "/x/LIST.CSV", ExportFormat::Csv},
        {"txt with URLs chosen stays URLs", "/x/list.txt", 5, "/x/list.txt", ExportFormat::Urls},
        {"txt with Markdown chosen is Text", "/x/list.txt", 1, "/x/list.txt", ExportFormat::Text},
        {"no extension, URLs chosen", "/x/list", 5, "/x/list.txt", ExportFormat::Urls},
        {"html", "/x/list.html", 1, "/x/list.html", ExportFormat::Html},
        {"an extension of no filter is kept", "/x/list.bak", 4, "/x/list.bak", ExportFormat::Text},
        {"a dot in a folder's name is no extension", "/x.d/list", 1, "/x.d/list.md", ExportFormat::Markdown},
        {"a name ending in a dot gets no second one", "/x/t9.", 4, "/x/t9.txt", ExportFormat::Text},
        {"htm is the converted file too", "/x/x.htm", 1, "/x/x.htm", ExportFormat::Html},
        {"HTM in upper case as well", "/x/X.HTM", 2, "/x/X.HTM", ExportFormat::Html},
        {"no extension, CSV for spreadsheets chosen", "/x/list", 9, "/x/list.csv",
         ExportFormat::SpreadsheetCsv},
        {"csv with CSV for spreadsheets chosen stays so", "/x/list.csv", 9, "/x/list.csv",
         ExportFormat::SpreadsheetCsv},
        {"csv with Markdown chosen is the plain csv", "/x/list.csv", 1, "/x/list.csv", ExportFormat::Csv},
        {"no extension, bookmark file for browsers chosen", "/x/list", 10, "/x/list.html",
         ExportFormat::Netscape},
        {"html with the bookmark file for browsers chosen stays so", "/x/list.html", 10, "/x/list.html",
         ExportFormat::Netscape},
        {"htm with the bookmark file for browsers chosen too", "/x/list.htm", 10, "/x/list.htm",
         ExportFormat::Netscape},
        {"html with CSV chosen is the converted file", "/x/list.html", 2, "/x/list.html", ExportFormat::Html},
        {"no extension, XBEL chosen", "/x/list", 6, "/x/list.xbel", ExportFormat::Xbel},
        {"org typed with Markdown chosen is Org", "/x/notes.org", 1, "/x/notes.org", ExportFormat::Org},
    };
    for (const Row& row : rows) {
        // Resolve only works out the name and the format, so paths under /x need not exist.
        const TExportDialog::Choice choice = TExportDialog::Resolve(row.typed, row.filterIndex);
        EXPECT_EQ(choice.fileName, row.written) << row.what;
        EXPECT_EQ(choice.format, row.format) << row.what;
    }
}

TEST_F(ExportTest, ExportsEachFormatReadBackByItsParser)
{
    convert(source, 0);
    // Set after the view was loaded: the Text and converted-file rows expect style 1, and the
    // latter no dates, so an export has to follow the controls as they stand at that moment.
    setChoices(1, true);
    struct Row {
        const char* what;
        int filterIndex;
        QString typed;
        QString written;
        std::function<void(const std::string&)> check;
    };
    // Each row writes a name of its own. Two rows sharing one, such as list.csv, would bring up
    // the question about overwriting, and the check for no message box would fail.
    const Row rows[] = {
        {"Markdown", 1, "list", "list.md",
         [](const std::string& text) { EXPECT_EQ(MarkdownLinks(text), Expected); }},
        {"CSV", 2, "list", "list.csv",
         [](const std::string& text) { EXPECT_EQ(CsvBookmarks(text), Expected); }},
        {"JSON", 3, "list", "list.json",
         [](const std::string& text) { EXPECT_EQ(JsonBookmarks(text), Expected); }},
        {"Text in the window's style", 4, "list", "list.txt",
         [](const std::string& text) {
             for (const auto& [title, url] : Expected)
                 EXPECT_TRUE(HasLine(text, title + " (" + url + ")")) << title << " in\n" << text;
         }},
        {"URLs", 5, "urls", "urls.txt",
         [](const std::string& text) {
             std::vector<std::string> urls;
             for (const auto& bookmark : Expected)
                 urls.push_back(bookmark.second);
             // Compares the whole list, so an extra line, a missing one or a changed order fails,
             // which the search in the Text row would not notice.
             EXPECT_EQ(Lines(text), urls);
         }},
        {"XBEL", 6, "list", "list.xbel",
         [](const std::string& text) { EXPECT_EQ(XbelBookmarks(text), Expected); }},
        {"Org", 7, "list", "list.org",
         [](const std::string& text) {
             const std::optional<std::vector<OrgElement>> elements = readOrgWithEmacs(text);
             // Without Emacs this row passes with a notice, and only the existence of the file has
             // been checked.
             if (!elements) {
                 std::printf(
                     "emacs is not installed (Debian's emacs-nox): the Org export is not read back\n");
                 return;
             }
             Bookmarks links;
             // Elements of other types are passed over, so this row checks the links and their
             // order, not the outline around them.
             for (const OrgElement& element : *elements)
                 if (element.type == OrgElement::Type::Link)
                     links.emplace_back(element.text, element.link);
             EXPECT_EQ(links, Expected);
         }},
        {"converted file with the window's style and dates", 8, "list", "list.html",
         [this](const std::string& text) {
             // The one check on whole bytes: line endings and each line's text have to match the
             // conversion exactly.
             EXPECT_EQ(QByteArray::fromStdString(text), converted(source, 1, true));
         }},
        {"CSV for spreadsheets, a byte-order mark first", 9, "sheet", "sheet.csv",
         [](const std::string& text) {
             // The mark's three bytes are cut off before parsing; left in, they would become part
             // of the first column's name, which could then not be found.
             ASSERT_TRUE(text.starts_with("\xEF\xBB\xBF"));
             EXPECT_EQ(CsvBookmarks(text.substr(3)), Expected);
         }},
        {"bookmark file for browsers, the titles unconverted", 10, "browsers", "browsers.html",
         [](const std::string& text) {
             Bookmarks read;
             // Folders and separators in the tree are passed over. The titles have to come back
             // plain, although the window is set to style 1.
             for (const BookmarkNode& node : readBookmarks(text).nodes())
                 if (node.kind == BookmarkNode::Kind::Bookmark)
                     read.emplace_back(node.title, node.url);
             EXPECT_EQ(read, Expected);
         }},
    };
    for (const Row& row : rows) {
        FileDialog::queueFileName(dir.filePath(row.typed), row.filterIndex);
        key(Qt::Key_E, Qt::ControlModifier);
        // The message is streamed only when the assertion fails, and then a box has been shown, so
        // lastShown() has something to point to.
        ASSERT_EQ(MessageBox::shownCount(), 0)
            << row.what << ": " << MessageBox::lastShown()->text.toStdString();
        const QString written = dir.filePath(row.written);
        ASSERT_TRUE(QFile::exists(written)) << row.what;
        // The checks do not know their row, so this adds its name to failures reported from inside
        // them.
        SCOPED_TRACE(row.what);
        row.check(Read(written));
    }
}

TEST_F(ExportTest, AnExistingFileIsReplacedOnlyWhenTheUserSaysYes)
{
    convert(source);
    const QString target = writeFile("list.md", "kept");
    struct Row {
        const char* what;
        QMessageBox::StandardButton answer;
        bool replaced;
    };
    // No has to come first: it needs the old content still in place, and after Yes the word "kept"
    // is gone.
    const Row rows[] = {
        {"No keeps the file", QMessageBox::No, false},
        {"Yes replaces it", QMessageBox::Yes, true},
    };
    for (const Row& row : rows) {
        // Forgets the box of the row before, so that lastShown() below can only be this row's.
        MessageBox::reset();
        MessageBox::queueAnswer(row.answer);
        FileDialog::queueFileName(target, 1);
        key(Qt::Key_E, Qt::ControlModifier);
        const auto box = MessageBox::lastShown();
        ASSERT_TRUE(box) << row.what;
        EXPECT_EQ(box->icon, QMessageBox::Warning) << row.what;
        EXPECT_EQ(box->caption, QStringLiteral("Warning")) << row.what;
        EXPECT_EQ(box->text, QStringLiteral("File already exists, overwrite?")) << row.what;
        EXPECT_EQ(box->buttons, QMessageBox::Yes | QMessageBox::No) << row.what;
        // Anything other than the old content counts as replaced; that it is the right content is
        // checked once, after the loop.
        EXPECT_EQ(readTestFile(target) != "kept", row.replaced) << row.what;
    }
    EXPECT_EQ(MarkdownLinks(Read(target)), Expected);
}

TEST_F(ExportTest, ExportsTheFileTheViewWasLoadedFrom)
{
    convert(source);
    // The name field now names a file that has not been loaded. An export that went by the field
    // would give that file's bookmarks and not the list in the view.
    nameField()->setText(writeFile("other.htm", smallExport()));
    FileDialog::queueFileName(dir.filePath("list.json"), 3);
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(JsonBookmarks(Read(dir.filePath("list.json"))), Expected);
}

// The message names the file and says why, as the system tells it.
TEST_F(ExportTest, FailuresGoToTheErrorBoxWithTheirReason)
{
    convert(source);
    struct Row {
        const char* what;
        QString target;
        // Kept as a code and turned into text when compared, so the test does not depend on how a
        // system words its messages.
        std::errc reason;
    };
    // In the first row the source, an ordinary file, stands where a folder should be. In the
    // second the folder missing was never made.
    const Row rows[] = {
        {"a folder that is a file", source + "/list.md", std::errc::not_a_directory},
        {"a folder that does not exist", dir.filePath("missing/list.md"),
         std::errc::no_such_file_or_directory},
    };
    for (const Row& row : rows) {
        MessageBox::reset();
        MessageBox::queueAnswer(QMessageBox::Ok);
        FileDialog::queueFileName(row.target, 1);
        key(Qt::Key_E, Qt::ControlModifier);
        const auto box = MessageBox::lastShown();
        ASSERT_TRUE(box) << row.what;
        EXPECT_EQ(box->icon, QMessageBox::Critical) << row.what;
        EXPECT_EQ(box->caption, Application::title()) << row.what;
        EXPECT_EQ(box->text, "Cannot create file " + row.target + ": " +
                                 QString::fromStdString(std::make_error_code(row.reason).message()) + u'.')
            << row.what;
        EXPECT_TRUE(window->isVisible()) << row.what;
    }
    EXPECT_EQ(readTestFile(source), repeatedTitles()) << "the source is untouched";
}

// The real dialog offers the shown file's name with the chosen type's extension: first in the shown
// file's folder, later in the folder chosen last, with the filter chosen last.
TEST_F(ExportTest, TheDialogSuggestsTheShownFilesName)
{
    convert(source);
    ASSERT_TRUE(QDir(dir.path()).mkdir("out"));
    // Triggered as the menu does: the window need not be active again after a real dialog.
    auto* exportCommand = window->findChild<QAction*>(QStringLiteral("AC_Export"));
    ASSERT_TRUE(exportCommand);
    // Filled in by each real dialog as it opens, so they hold what the last one suggested.
    QString folder, name;
    const ModalAnswerer<QFileDialog> answerer([&](QFileDialog& shown) {
        folder = shown.directory().absolutePath();
        if (auto* nameField = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
            name = nameField->text();
        // Closes the dialog as Cancel would, so this trigger exports nothing and only the
        // suggestion is recorded.
        QMetaObject::invokeMethod(&shown, "reject");
    });
    exportCommand->trigger();
    EXPECT_EQ(folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(name, QStringLiteral("list.md"));

    // This export is answered from the queue with no real dialog. It sets the folder and the
    // filter that the next real dialog has to start from.
    FileDialog::queueFileName(dir.filePath("out/other.csv"), 2);
    exportCommand->trigger();
    ASSERT_TRUE(QFile::exists(dir.filePath("out/other.csv")));
    exportCommand->trigger();
    EXPECT_EQ(folder, QDir(dir.filePath("out")).absolutePath());
    // The name is still the shown file's, list and not other; only the extension follows the
    // filter chosen last.
    EXPECT_EQ(name, QStringLiteral("list.csv"));
    // Two for three triggers: the first and the third opened a real dialog, the second took the
    // queued name.
    EXPECT_EQ(answerer.answeredCount(), 2);
}

// Choosing another type in the real dialog gives the suggested name that type's extension (Qt's
// dialog does it), so that the name does not decide for the type before.
TEST_F(ExportTest, ChoosingAnotherTypeRenamesTheSuggestion)
{
    convert(source);
    QString name;
    const ModalAnswerer<QFileDialog> answerer([&](QFileDialog& shown) {
        auto* nameField = shown.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        auto* types = shown.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        // If Qt's dialog lacks either widget, name stays empty and the comparison below fails,
        // with no null pointer used.
        if (nameField && types) {
            QTest::keyClick(types, Qt::Key_Down); // Markdown to CSV, as a user picks it
            name = nameField->text();
        }
        // Called by name because QFileDialog declares accept as protected.
        QMetaObject::invokeMethod(&shown, "accept");
    });
    window->findChild<QAction*>(QStringLiteral("AC_Export"))->trigger();
    EXPECT_EQ(name, QStringLiteral("list.csv"));
    // The content has to be CSV as well: a file with the new name but still written as Markdown
    // would fail here.
    EXPECT_EQ(CsvBookmarks(Read(dir.filePath("list.csv"))), Expected);
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

TEST_F(ExportTest, CancelWritesNothing)
{
    convert(source);
    FileDialog::queueCancel();
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(FileDialog::shownCount(), 1);
    // The source written by SetUp has to be the only file in the folder, so a stray or partly
    // written file would show under whatever name.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList({"list.htm"}));
}

TEST_F(ExportTest, CopyAsMarkdownOffersMarkdownAndHtmlWithRealLinks)
{
    // No choices are set here, and the links are expected with plain titles and URLs in both
    // flavours.
    convert(source);
    window->findChild<QAction*>(QStringLiteral("AC_CopyAsMarkdown"))->trigger();
    const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(copied);
    EXPECT_TRUE(copied->formats().contains(QStringLiteral("text/plain")))
        << copied->formats().join(u' ').toStdString();
    EXPECT_TRUE(copied->formats().contains(QStringLiteral("text/html")))
        << copied->formats().join(u' ').toStdString();
    // Both flavours in the file's order, the bookmark after the folder last as in the file.
    EXPECT_EQ(MarkdownLinks(copied->text().toStdString()), Expected);

    // The HTML read as a word processor reads it: the anchors with their targets.
    QTextDocument pasted;
    pasted.setHtml(copied->html());
    Bookmarks links;
    // Goes through the paragraphs and, in each, the runs of text that share one format. A link is
    // a run whose format is an anchor, so a title in one format gives exactly one pair.
    for (QTextBlock block = pasted.begin(); block.isValid(); block = block.next())
        for (auto run = block.begin(); !run.atEnd(); ++run)
            if (run.fragment().charFormat().isAnchor())
                links.emplace_back(run.fragment().text().toStdString(),
                                   run.fragment().charFormat().anchorHref().toStdString());
    EXPECT_EQ(links, Expected);
    EXPECT_EQ(MessageBox::shownCount(), 0);
}

TEST_F(ExportTest, CopyAsMarkdownOfAFileGoneSinceGoesToTheErrorBox)
{
    convert(source);
    // Removed only after loading, so the view still shows the bookmarks while the command finds no
    // file to read.
    QFile::remove(source);
    // A known text, so that the last check can tell an untouched clipboard from one that was
    // emptied or overwritten.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    MessageBox::queueAnswer(QMessageBox::Ok);
    window->findChild<QAction*>(QStringLiteral("AC_CopyAsMarkdown"))->trigger();
    ASSERT_TRUE(MessageBox::lastShown());
    EXPECT_EQ(MessageBox::lastShown()->icon, QMessageBox::Critical);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));
}

// A file that is not even HTML shows in the view as text, but has no bookmarks to export: both
// commands say so with its name, and leave the clipboard and the target alone.
TEST_F(ExportTest, ExportAndCopyOfAFileWithoutBookmarksSayWhy)
{
    // The literal is split because the E after \x7f would be read as one more hex digit. The
    // length 15 is given because the text holds NUL bytes, and without it QByteArray would stop at
    // the first.
    const QString binary = writeFile("program", QByteArray("\x7f"
                                                           "ELF\x02\x01\x01\0\0\0 text",
                                                           15));
    // Both commands have to give this same text, the full path first.
    const QString expected = binary + QStringLiteral(": not a bookmark file.");
    nameField()->setText(binary);
    click("BT_Restore");
    view()->FinishLoading();
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    MessageBox::queueAnswer(QMessageBox::Ok);
    window->findChild<QAction*>(QStringLiteral("AC_CopyAsMarkdown"))->trigger();
    ASSERT_TRUE(MessageBox::lastShown());
    EXPECT_EQ(MessageBox::lastShown()->text, expected);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("before"));

    // Clears the copy command's box, so that the export has to bring up one of its own.
    MessageBox::reset();
    MessageBox::queueAnswer(QMessageBox::Ok);
    FileDialog::queueFileName(dir.filePath("program.json"), 3);
    key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(MessageBox::lastShown());
    EXPECT_EQ(MessageBox::lastShown()->text, expected);
    // The refusal must come before the target is created, or an empty program.json would be left
    // behind.
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("program.json")));
}

// A browser's own store shown in the view is exported and copied as the tree its reader gives,
// not as the lines of its JSON.
TEST_F(ExportTest, ExportAndCopyTakeAChromiumBookmarksFile)
{
    // Two roots with one bookmark each, so the exports have to gather from both and keep the
    // order, the bar before the others.
    const QString bookmarks = writeFile("Bookmarks", R"({"roots": {
        "bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [
            {"type": "url", "name": "Alpha", "url": "https://example.org/a"}]},
        "other": {"type": "folder", "name": "Other bookmarks", "children": [
            {"type": "url", "name": "Beta", "url": "https://example.org/b"}]}},
        "version": 1})");
    // Only the bookmarks: the names of the two folders must not turn up as entries.
    const Bookmarks wanted = {{"Alpha", "https://example.org/a"}, {"Beta", "https://example.org/b"}};
    convert(bookmarks);
    FileDialog::queueFileName(dir.filePath("chromium.json"), 3);
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(MessageBox::shownCount(), 0);
    EXPECT_EQ(JsonBookmarks(Read(dir.filePath("chromium.json"))), wanted);

    FileDialog::queueFileName(dir.filePath("chromium.csv"), 2);
    key(Qt::Key_E, Qt::ControlModifier);
    EXPECT_EQ(CsvBookmarks(Read(dir.filePath("chromium.csv"))), wanted);

    window->findChild<QAction*>(QStringLiteral("AC_CopyAsMarkdown"))->trigger();
    ASSERT_TRUE(QGuiApplication::clipboard()->mimeData());
    EXPECT_EQ(MarkdownLinks(QGuiApplication::clipboard()->mimeData()->text().toStdString()), wanted);
    // Checked before the step that should fail, so it covers the two exports and the copy.
    EXPECT_EQ(MessageBox::shownCount(), 0);

    // The converted file is the line engine's, which a Chromium file has none of: said, not written.
    MessageBox::queueAnswer(QMessageBox::Ok);
    // Filter 6 is XBEL, but the typed .html belongs to another filter and wins, so this asks for
    // the converted file.
    FileDialog::queueFileName(dir.filePath("chromium.html"), 6);
    key(Qt::Key_E, Qt::ControlModifier);
    ASSERT_TRUE(MessageBox::lastShown());
    EXPECT_EQ(MessageBox::lastShown()->icon, QMessageBox::Critical);
    EXPECT_TRUE(MessageBox::lastShown()->text.contains(QStringLiteral("Chromium Bookmarks file")))
        << MessageBox::lastShown()->text.toStdString();
    EXPECT_FALSE(QFile::exists(dir.filePath("chromium.html")));
}

} // namespace

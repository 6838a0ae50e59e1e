// A browser's own store, a Firefox backup or an XBEL file named in the window is shown in its
// netscape form: Convert Now runs the window's line rule over it, Restore Original and Browse show
// it as it is, and Save As writes the converted lines, read back here with our own reader. An HTML
// file goes through exactly the bytes it always did.
#include "FeatureWindow.h"

#include "BookmarkReader.h"
#include "Conversion.h"
#include "FileDialog.h"
#include "Fixtures.h"
#include "Jsonlz4File.h"
#include "MessageBox.h"
#include "PlacesDatabaseMaker.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Bookmarks = std::vector<std::pair<std::string, std::string>>; // title, URL in file order

// The source builders below all hold these two bookmarks in this order, and the comparisons are
// between vectors, so order counts as well as content. A title or address changed here must change
// in chromiumFile, xbelFile, firefoxBackup and placesDatabase too.
const Bookmarks Wanted = {{"First site", "https://one.example/"},
                          {"Second site", "https://two.example/page"}};

// The bookmarks sit under two different roots, so a result equal to Wanted needs both roots read,
// the bar before the other one.
QByteArray chromiumFile()
{
    return R"({"roots": {
        "bookmark_bar": {"type": "folder", "name": "Bookmarks bar", "children": [
            {"type": "url", "name": "First site", "url": "https://one.example/"}]},
        "other": {"type": "folder", "name": "Other bookmarks", "children": [
            {"type": "url", "name": "Second site", "url": "https://two.example/page"}]}},
        "version": 1})";
}

// One bookmark lies inside a folder and one beside it at the top level, so a reader that handles
// just one depth loses an entry.
QByteArray xbelFile()
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xbel version=\"1.0\">\n"
           "  <folder><title>Sites</title>\n"
           "    <bookmark href=\"https://one.example/\"><title>First site</title></bookmark>\n"
           "  </folder>\n"
           "  <bookmark href=\"https://two.example/page\"><title>Second site</title></bookmark>\n"
           "</xbel>\n";
}

// A backup as Firefox writes it: the places root holding its roots, each item with its typeCode.
std::string firefoxBackup()
{
    // The same JSON serves two rows of the table: as it is, and packed by jsonlz4Of.
    return R"({"guid": "root________", "title": "", "typeCode": 2, "root": "placesRoot", "children": [
        {"guid": "menu________", "title": "menu", "typeCode": 2, "root": "bookmarksMenuFolder", "children": [
            {"guid": "a", "title": "First site", "typeCode": 1, "type": "text/x-moz-place",
             "uri": "https://one.example/"}]},
        {"guid": "unfiled_____", "title": "unfiled", "typeCode": 2, "root": "unfiledBookmarksFolder",
         "children": [
            {"guid": "b", "title": "Second site", "typeCode": 1, "type": "text/x-moz-place",
             "uri": "https://two.example/page"}]}]})";
}

// Our own reader's bookmarks of a file the window saved.
Bookmarks bookmarksIn(const QString& fileName)
{
    Bookmarks found;
    // Folder nodes are skipped, so what is compared is the flat sequence of titles and addresses,
    // not how they are nested.
    for (const BookmarkNode& node : readBookmarkFile(QFile::encodeName(fileName).toStdString()).nodes())
        if (node.kind == BookmarkNode::Kind::Bookmark)
            found.emplace_back(node.title, node.url);
    return found;
}

Bookmarks convertedTitles(const Bookmarks& bookmarks)
{
    Bookmarks converted;
    for (const auto& [title, url] : bookmarks)
        converted.emplace_back(title + " - " + url, url);
    return converted;
}

class OtherSourcesTest : public FeatureWindowTest
{
protected:
    // Plain text leaves out tags and link targets, so an address found here is one that the line
    // rule put into a visible title.
    QString viewText() { return view()->FullDocument().toPlainText(); }
    // The name is queued before the click, because the click runs the dialog that takes it. The
    // path is returned so that a caller can read the saved file at once.
    QString save(const QString& name)
    {
        const QString fileName = dir.filePath(name);
        FileDialog::queueFileName(fileName);
        click("BT_Save");
        return fileName;
    }
    QString placesDatabase()
    {
        const QString fileName = dir.filePath("places.sqlite");
        // Left open, as Firefox leaves it while it runs: the bookmarks are then only in the -wal.
        places = std::make_unique<PlacesDatabaseMaker>(QFile::encodeName(fileName).toStdString());
        places->addBookmark(PlacesDatabaseMaker::Menu, "First site", "https://one.example/");
        places->addBookmark(PlacesDatabaseMaker::Unfiled, "Second site", "https://two.example/page");
        return fileName;
    }

    // Keeps the database open after placesDatabase() has returned, while the window reads it. It
    // is null for the other kinds of source.
    std::unique_ptr<PlacesDatabaseMaker> places;
};

struct SourceRow {
    const char* what;
    // Writes the source when its row's turn comes and returns its path. Two rows write a file
    // named "Bookmarks", so creating them together with the table would leave both rows with the
    // contents written last.
    std::function<QString()> make;
};

TEST_F(OtherSourcesTest, EachSourceIsConvertedShownAndSavedInItsNetscapeForm)
{
    // The large row pads the same JSON with 1024 * 1024 trailing spaces. JSON allows white space
    // after its value, so the file grows past a megabyte while its bookmarks stay the same.
    const SourceRow rows[] = {
        {"Chromium Bookmarks", [this] { return writeFile("Bookmarks", chromiumFile()); }},
        {"Chromium Bookmarks of over a megabyte, read on a thread of its own",
         [this] { return writeFile("Bookmarks", chromiumFile() + QByteArray(1024 * 1024, ' ')); }},
        {"XBEL", [this] { return writeFile("bookmarks.xbel", xbelFile()); }},
        {"places.sqlite with its -wal", [this] { return placesDatabase(); }},
        {"jsonlz4 backup",
         [this] {
             return writeFile("bookmarks.jsonlz4", QByteArray::fromStdString(jsonlz4Of(firefoxBackup())));
         }},
        {"Firefox json backup",
         [this] { return writeFile("bookmarks.json", QByteArray::fromStdString(firefoxBackup())); }},
    };
    for (const SourceRow& row : rows) {
        MessageBox::reset();
        const QString source = row.make();
        convert(source);
        EXPECT_EQ(MessageBox::shownCount(), 0) << row.what;
        for (const auto& [title, url] : convertedTitles(Wanted))
            EXPECT_TRUE(viewText().contains(QString::fromStdString(title))) << row.what << ": " << title;
        EXPECT_EQ(nameField()->text(), source) << row.what;
        EXPECT_EQ(window->currentFile(), source) << row.what << ": Export still reads the source";
        // Stricter than the look at the view above: the saved file must hold exactly these titles
        // and addresses, in order and with nothing added.
        EXPECT_EQ(bookmarksIn(save(QString::fromLatin1(row.what) + ".htm")), convertedTitles(Wanted))
            << row.what;

        click("BT_Restore");
        view()->FinishLoading();
        for (const auto& [title, url] : Wanted)
            EXPECT_TRUE(viewText().contains(QString::fromStdString(title))) << row.what << ": " << title;
        // The plain titles are also part of the converted ones, so the loop above would pass on a
        // view that was still converted. The missing " - http" is what proves that the original is
        // back.
        EXPECT_FALSE(viewText().contains(QStringLiteral(" - http"))) << row.what;
        EXPECT_EQ(window->currentFile(), source) << row.what;

        // With the field emptied, the name found in it afterwards can only have come from Browse.
        nameField()->clear();
        FileDialog::queueFileName(source);
        click("BT_SetApp");
        view()->FinishLoading();
        EXPECT_EQ(nameField()->text(), source) << row.what;
        EXPECT_TRUE(viewText().contains(QStringLiteral("Second site"))) << row.what;
        EXPECT_FALSE(viewText().contains(QStringLiteral("\"roots\""))) << row.what << ": not the JSON itself";
        EXPECT_EQ(MessageBox::shownCount(), 0) << row.what;
        // Closes the database before the next row starts; for rows that made none this does
        // nothing.
        places.reset();
    }
}

TEST_F(OtherSourcesTest, ConvertingAgainAppliesTheChosenStyleAndDateRemoval)
{
    const QString source = writeFile("Bookmarks", chromiumFile());
    convert(source, 1, true);
    EXPECT_TRUE(viewText().contains(QStringLiteral("First site (https://one.example/)")));
    // Read as raw text, because bookmarksIn keeps titles and addresses and would not show a date
    // attribute.
    const std::string saved = readTestFile(save("styled.htm")).toStdString();
    EXPECT_EQ(saved.find("ADD_DATE"), std::string::npos) << "the netscape form's dates are removed";
    convert(source, 0, false);
    EXPECT_TRUE(viewText().contains(QStringLiteral("First site - https://one.example/")));

    MessageBox::queueAnswer(QMessageBox::Ok);
    click("BitBtn1");
    const QString copied = QGuiApplication::clipboard()->text();
    EXPECT_TRUE(copied.contains(QStringLiteral("First site - https://one.example/"))) << copied.toStdString();
    EXPECT_TRUE(copied.contains(QStringLiteral("Second site - https://two.example/page")))
        << copied.toStdString();
}

// The window's Save As of a real export is the engine's own conversion of the file, byte for byte.
TEST_F(OtherSourcesTest, AnHtmlFileGivesExactlyTheEnginesBytes)
{
    namespace fs = std::filesystem;
    if (!fs::is_directory(fixturesDir()))
        GTEST_SKIP() << missingFixtures("real exports");
    // Counts comparisons, so that a folder without a matching file ends as skipped and not as a
    // pass that checked nothing.
    int compared = 0;
    for (const fs::directory_entry& entry : fs::directory_iterator(fixturesDir())) {
        const std::string name = entry.path().filename().string();
        // Matches ".htm" anywhere in the name, so .html files take part too.
        if (!entry.is_regular_file() || name.find(".htm") == std::string::npos)
            continue;
        for (const auto& [style, removeDates] : {std::pair{0, false}, std::pair{2, true}}) {
            LineList lines;
            ConvertBookmarkFile(entry.path().string(), static_cast<UrlStyle>(style), removeDates, lines);
            // The engine's lines carry no line ends here; the saved file is expected to have CR LF
            // after each one, the last included: "a" and "b" give "a\r\nb\r\n".
            QByteArray wanted;
            for (const std::string& line : lines)
                wanted += QByteArray::fromStdString(line) + "\r\n";
            convert(QString::fromStdString(entry.path().string()), style, removeDates);
            // The style is part of the saved name, "x.htm" giving "x.htm0.htm" and "x.htm2.htm",
            // so the two results do not overwrite each other.
            EXPECT_EQ(readTestFile(save(QString::fromStdString(name + std::to_string(style) + ".htm"))),
                      wanted)
                << name << " style " << style;
            EXPECT_EQ(MessageBox::shownCount(), 0) << name;
            ++compared;
        }
    }
    if (compared == 0)
        GTEST_SKIP() << missingFixtures("HTML exports");
}

TEST_F(OtherSourcesTest, ASourceItsReaderCannotReadGivesAnErrorNamingIt)
{
    const QString shown = writeFile("shown.htm", "<p>shown before</p>");
    const QByteArray whole = chromiumFile();
    struct Row {
        const char* what;
        QString fileName;
        QString message; // what the box says after the file's name
    };
    // The corrupt database starts with the proper 16-byte header and continues with junk. The
    // explicit length matters: without it the byte array would end before the null that belongs to
    // the header.
    const Row rows[] = {
        {"truncated Chromium file", writeFile("Bookmarks", whole.left(whole.size() / 2)),
         QStringLiteral("truncated JSON")},
        {"corrupt places.sqlite",
         writeFile("places.sqlite", QByteArray("SQLite format 3\0", 16) + QByteArray(4000, '\xab')),
         QStringLiteral("not an SQLite database")},
    };
    for (const Row& row : rows) {
        for (const char* button : {"BT_Convert", "BT_Restore"}) {
            // Loads a good file first, so that there is a known view and current file which the
            // failure must leave alone. The reset comes after this load, so the box examined below
            // belongs to the failing click.
            nameField()->setText(shown);
            click("BT_Restore");
            view()->FinishLoading();
            MessageBox::reset();
            MessageBox::queueAnswer(QMessageBox::Ok);
            nameField()->setText(row.fileName);
            click(button);
            // Must be an assertion that stops the test, since the next line dereferences the
            // result.
            ASSERT_TRUE(MessageBox::lastShown()) << row.what << ", " << button;
            const QString text = MessageBox::lastShown()->text;
            EXPECT_EQ(MessageBox::lastShown()->icon, QMessageBox::Critical) << row.what << ", " << button;
            EXPECT_TRUE(text.startsWith(row.fileName + ": ") && text.contains(row.message))
                << row.what << ", " << button << ": " << text.toStdString();
            EXPECT_EQ(viewText(), QStringLiteral("shown before")) << row.what << ", " << button;
            EXPECT_EQ(window->currentFile(), shown) << row.what << ", " << button;
        }
    }
}

// The real stores browsers keep, where the sources folder has them.
TEST_F(OtherSourcesTest, RealBrowserStoresAreConverted)
{
    namespace fs = std::filesystem;
    const std::string stores[] = {"chrome_es_2023.Bookmarks", "floccus_small_2025.xbel",
                                  "firefox_wal_only/places.sqlite"};
    for (const std::string& store : stores) {
        const fs::path path = fs::path(sourcesDir()) / store;
        // Skipping leaves the whole test, so the first store that is absent also ends the check of
        // those after it in the list.
        if (!fs::is_regular_file(path))
            GTEST_SKIP() << missingSources(store);
        MessageBox::reset();
        convert(QString::fromStdString(path.string()));
        EXPECT_EQ(MessageBox::shownCount(), 0) << store;
        // Only the last part of the store's path goes into the saved name, as "firefox_wal_only/"
        // would otherwise point into a subfolder of the test's directory.
        const Bookmarks saved =
            bookmarksIn(save(QString::fromStdString(fs::path(store).filename().string()) + ".htm"));
        // An empty result would let the loop below pass without checking a title.
        ASSERT_FALSE(saved.empty()) << store;
        // A bookmarklet's script is cut where the line rule stops reading an address; web ones are whole.
        for (const auto& [title, url] : saved) {
            // True when the address starts with "http", which covers https as well.
            if (url.rfind("http", 0) == 0) {
                EXPECT_NE(title.find(" - " + url), std::string::npos) << store << ": " << title;
            }
        }
    }
}

} // namespace

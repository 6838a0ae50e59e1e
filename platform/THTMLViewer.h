// The HTML view of the main window, on Qt's rich-text browser: shows an HTML file or the
// converted lines as one document, follows links by LinkPolicy's rules, and offers the selection
// and the whole document to the output commands.
//
// Keys: Tab and Shift+Tab move on through the window, as from any other control; Ctrl+Tab and
// Ctrl+Shift+Tab walk the links (Enter follows the one reached); Shift+F10 opens the context menu
// as the Menu key does; Ctrl+C copies the selection as Copy to Clipboard gives it.
//
// A long document first appears as a quick view of its start while ViewLoader builds the whole
// one in the background, with a busy bar in the view's corner; the whole one is swapped in, at the
// same scroll position, when it is ready. Selection and plain text wait for it; printing needs only
// its source.
//
// A text too long for one document (DocumentParts) is shown a part at a time, with a strip under
// the view to go from part to part; Ctrl+Page Down and Ctrl+Page Up do the same from the keyboard.
// The selection works in the part on view; find (through TextsOfParts, made once find asks for
// them) and AllText cover every part.
#pragma once

#include "ViewDocument.h"

#include <QTextBrowser>
#include <QTextDocumentFragment>

#include <functional>
#include <memory>

class LayoutPacer;
class LineList;
class PartsBar;
class PartTexts;
class QProgressBar;
class ViewLoader;

class THTMLViewer : public QTextBrowser
{
    Q_OBJECT
    Q_PROPERTY(bool ViewImages READ ViewImages WRITE SetViewImages)
    Q_PROPERTY(TBorderStyle BorderStyle READ BorderStyle WRITE SetBorderStyle)
    Q_PROPERTY(int HistoryMaxCount READ HistoryMaxCount WRITE SetHistoryMaxCount)
    Q_PROPERTY(QString DefFontName READ DefFontName WRITE SetDefFontName)
    Q_PROPERTY(QString DefPreFontName READ DefPreFontName WRITE SetDefPreFontName)
    Q_PROPERTY(bool NoSelect READ NoSelect WRITE SetNoSelect)

public:
    enum TBorderStyle { htNone, htSingle, htFocused };
    Q_ENUM(TBorderStyle)

    explicit THTMLViewer(QWidget* parent = nullptr);
    ~THTMLViewer() override;

    // Loads a file as HTML. An empty name is ignored; a part from "#" on is an anchor to scroll
    // to; a name that is no ordinary file fails with "Can't locate file: " and the name, and the
    // view keeps what it showed.
    void LoadFromFile(const QString& fileName);
    // Shows the lines, in order and each followed by a line break, as one HTML document from its
    // top. Relative links resolve against baseFileName's folder. The lines are only read.
    void LoadStrings(const LineList& lines, const QString& baseFileName = {});
    // The same for the lines already joined, as ViewLoader::htmlOfLines joins them.
    void LoadHtml(const QByteArray& html, const QString& baseFileName = {});
    void TakeFocus();

    // Selection, for the output commands.
    int SelLength() const;
    void SelectAll();
    void SetSelLength(int length); // 0 collapses the selection at its start
    QTextDocumentFragment Selection();
    // The whole current document, once any build in the background has been swapped in.
    const QTextDocument& FullDocument();
    // What the latest document is built from, whole even while it is being built; waits for a long
    // file to have been read, and fails as LoadFromFile does when it could not be.
    ViewSource Source() const;
    // The plain text of the whole document, of every part of a long one, as PlainTextOf gives it.
    QString AllText();
    // Which part of a long text is on view (from 0), of how many; 0 of 1 for a text shown whole.
    int PartIndex() const;
    int PartCount() const;
    // Starts making the plain text of every part of a long text in the background, unless it is
    // made or being made already: only find needs it, and it costs twice the text's bytes.
    void GatherTextsOfParts();
    // The plain text of every part of a long text, each with its document's positions, once made
    // in the background (PartTextsReady); null until then, and for a text shown whole.
    std::shared_ptr<const std::vector<QString>> TextsOfParts() const;
    // Shows another part of a long text, from its top, once it is built in the background; an
    // index out of range is ignored.
    void ShowPart(int index);
    // Waits for a build in the background and swaps it in now.
    void FinishLoading();
    bool IsLoadingInBackground() const;
    // Whether ending with what the view holds takes long: a build in the background to wait for,
    // or a document of many paragraphs to free.
    bool endsSlowly() const;

    bool ViewImages() const { return settings_.viewImages; }
    void SetViewImages(bool on) { settings_.viewImages = on; }
    TBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TBorderStyle style);
    int HistoryMaxCount() const { return historyMaxCount_; }
    void SetHistoryMaxCount(int count);
    QString DefFontName() const { return settings_.defFontName; }
    void SetDefFontName(const QString& name) { settings_.defFontName = name; }
    QString DefPreFontName() const { return settings_.defPreFontName; }
    void SetDefPreFontName(const QString& name) { settings_.defPreFontName = name; }
    bool NoSelect() const { return noSelect_; }
    void SetNoSelect(bool on);

    // How http, https, ftp and mailto links leave the program; tests put a recorder here, and
    // nullptr puts the desktop's handler back.
    using ExternalLinkOpener = std::function<void(const QUrl&)>;
    static void setExternalLinkOpener(ExternalLinkOpener opener);

signals:
    // The whole of the latest document is shown (at once, or after its build in the background).
    void DocumentComplete();
    // A link to a local HTML file was followed; the name may end in "#anchor". The window shows
    // the file, so that it knows which file the view shows.
    void fileLinkClicked(const QString& fileName);
    // TextsOfParts has become available.
    void PartTextsReady();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool focusNextPrevChild(bool next) override;
    void keyPressEvent(QKeyEvent* event) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    void showLoaded(std::unique_ptr<ViewDocument> document);
    void loadFailed(const QString& message);
    void showDocument(std::unique_ptr<ViewDocument> document, bool keepPosition);
    void swapInBuild();
    void followLink(const QUrl& link);
    void goToAnchor(const QString& anchor);
    bool walkLinks(const QKeyEvent& key);
    void openContextMenuFromKeyboard(Qt::KeyboardModifiers modifiers);
    void updateFrameColour();
    void showLoading(bool loading);
    const ViewDocument* shownDocument() const;
    void showPlace();
    void placeBars();
    int partOnWay() const;

    ViewSettings settings_;
    TBorderStyle borderStyle_ = htFocused;
    int historyMaxCount_ = 0;
    bool noSelect_ = false;
    ViewSettings shownSettings_; // of the latest load
    ViewLoader* loader_;
    LayoutPacer* pacer_;
    QProgressBar* loadingBar_;
    PartsBar* partsBar_;
    PartTexts* partTexts_;
    int partWanted_ = -1;  // the part being built to be shown next; -1: none
    QString anchorWanted_; // to scroll to in that part
};

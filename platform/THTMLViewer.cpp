#include "THTMLViewer.h"

#include "AnsweringWait.h"
#include "Application.h"
#include "LayoutPacer.h"
#include "LinkPolicy.h"
#include "PartTexts.h"
#include "PartsBar.h"
#include "PlainText.h"
#include "PlatformError.h"
#include "ViewLoader.h"

#include "LineList.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDesktopServices>
#include <QFileInfo>
#include <QKeyEvent>
#include <QMimeData>
#include <QPointer>
#include <QProgressBar>
#include <QScrollBar>
#include <QTextCursor>

#include <algorithm>
#include <atomic>
#include <optional>
#include <utility>
#include <vector>

namespace {

const THTMLViewer::ExternalLinkOpener desktopOpener = [](const QUrl& link) {
    QDesktopServices::openUrl(link);
};

THTMLViewer::ExternalLinkOpener& externalLinkOpener()
{
    static THTMLViewer::ExternalLinkOpener opener = desktopOpener;
    return opener;
}

QUrl folderOf(const QString& fileName)
{
    return QUrl::fromLocalFile(QFileInfo(fileName).absoluteFilePath());
}

} // namespace

THTMLViewer::THTMLViewer(QWidget* parent)
    : QTextBrowser(parent), loader_(new ViewLoader(this)), pacer_(new LayoutPacer(this)),
      loadingBar_(new QProgressBar(this)), partsBar_(new PartsBar(this)), partTexts_(new PartTexts(this))
{
    // No figure to show: a parse cannot tell how far it got. A range of nothing makes a busy bar.
    loadingBar_->setObjectName(QStringLiteral("loadingProgress"));
    loadingBar_->setRange(0, 0);
    loadingBar_->setTextVisible(false);
    loadingBar_->setFixedSize(120, 12);
    loadingBar_->hide();
    // Links are followed by followLink; Qt's own treatment would blank the view.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THTMLViewer::followLink);
    connect(loader_, &ViewLoader::built, this, &THTMLViewer::swapInBuild);
    connect(loader_, &ViewLoader::failed, this, &THTMLViewer::loadFailed);
    connect(partTexts_, &PartTexts::ready, this, &THTMLViewer::PartTextsReady);
    connect(partsBar_, &PartsBar::previousPart, this, [this] { ShowPart(partOnWay() - 1); });
    connect(partsBar_, &PartsBar::nextPart, this, [this] { ShowPart(partOnWay() + 1); });
    viewport()->setCursor(Qt::IBeamCursor);
    // Leaving a link, Qt puts back the cursor it first saw, which need not be the I-beam.
    connect(this, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
        if (link.isEmpty())
            viewport()->setCursor(Qt::IBeamCursor);
    });
    SetBorderStyle(borderStyle_);
    SetNoSelect(noSelect_);
    showDocument(std::make_unique<ViewDocument>(settings_), false);
}

THTMLViewer::~THTMLViewer() = default;

void THTMLViewer::setExternalLinkOpener(ExternalLinkOpener opener)
{
    externalLinkOpener() = opener ? std::move(opener) : desktopOpener;
}

void THTMLViewer::LoadFromFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const qsizetype hash = fileName.indexOf(u'#');
    const QString path = hash < 0 ? fileName : fileName.left(hash);
    const QString anchor = hash < 0 ? QString() : fileName.mid(hash + 1);

    const WaitCursor wait;
    shownSettings_ = settings_;
    shownSettings_.baseUrl = folderOf(path);
    showLoaded(loader_->loadFile(path, fileName, shownSettings_));
    if (!anchor.isEmpty()) {
        FinishLoading();
        goToAnchor(anchor);
    }
}

void THTMLViewer::LoadStrings(const LineList& lines, const QString& baseFileName)
{
    LoadHtml(ViewLoader::htmlOfLines(lines), baseFileName);
}

void THTMLViewer::LoadHtml(const QByteArray& html, const QString& baseFileName)
{
    shownSettings_ = settings_;
    shownSettings_.baseUrl = baseFileName.isEmpty() ? QUrl() : folderOf(baseFileName);
    showLoaded(loader_->load({html, shownSettings_}));
}

void THTMLViewer::TakeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void THTMLViewer::showLoaded(std::unique_ptr<ViewDocument> document)
{
    // A part of the text shown before will not come.
    partWanted_ = -1;
    anchorWanted_.clear();
    showDocument(std::move(document), false);
    showLoading(loader_->isBuilding());
    if (!loader_->isBuilding())
        emit DocumentComplete();
}

ViewSource THTMLViewer::Source() const
{
    return {loader_->wholeText(), shownSettings_};
}

// The start of the file stays on view, as it was read.
void THTMLViewer::loadFailed(const QString& message)
{
    showLoading(false);
    emit DocumentComplete();
    Application::showException(PlatformError(message.toStdString()));
}

void THTMLViewer::showLoading(bool loading)
{
    loadingBar_->setVisible(loading);
    if (loading)
        loadingBar_->raise();
}

void THTMLViewer::resizeEvent(QResizeEvent* event)
{
    QTextBrowser::resizeEvent(event);
    placeBars();
}

void THTMLViewer::placeBars()
{
    // The busy bar in the view's bottom right corner, clear of the scroll bar and the frame; the
    // parts strip in the margin kept for it under the view.
    const QRect area = viewport()->geometry();
    loadingBar_->move(area.right() - loadingBar_->width() - 4, area.bottom() - loadingBar_->height() - 4);
    partsBar_->setGeometry(area.left(), area.bottom() + 1, area.width(), partsBar_->sizeHint().height());
}

const ViewDocument* THTMLViewer::shownDocument() const
{
    return qobject_cast<const ViewDocument*>(document());
}

void THTMLViewer::showPlace()
{
    const ViewDocument* shown = shownDocument();
    const int count = shown ? shown->partCount() : 1;
    partsBar_->showPlace(shown ? shown->partIndex() : 0, count);
    // The texts of another text's parts are of no more use; this text's are made when find asks.
    if (count <= 1 || !partTexts_->isFor(shown->parts()))
        partTexts_->stop();
    // Setting margins lays the view out again, even the same margins.
    const QMargins margins(0, 0, 0, count > 1 ? partsBar_->sizeHint().height() : 0);
    if (viewportMargins() != margins) {
        setViewportMargins(margins);
        placeBars();
    }
}

void THTMLViewer::GatherTextsOfParts()
{
    const ViewDocument* shown = shownDocument();
    if (shown && shown->partCount() > 1 && !partTexts_->isFor(shown->parts()))
        partTexts_->start(Source(), shown->parts());
}

std::shared_ptr<const std::vector<QString>> THTMLViewer::TextsOfParts() const
{
    return partTexts_->texts();
}

int THTMLViewer::PartIndex() const
{
    const ViewDocument* shown = shownDocument();
    return shown ? shown->partIndex() : 0;
}

int THTMLViewer::PartCount() const
{
    const ViewDocument* shown = shownDocument();
    return shown ? shown->partCount() : 1;
}

// A part asked for and not yet shown counts: a second press goes on from it.
int THTMLViewer::partOnWay() const
{
    return partWanted_ >= 0 ? partWanted_ : PartIndex();
}

void THTMLViewer::ShowPart(int index)
{
    const ViewDocument* shown = shownDocument();
    if (!shown || index < 0 || index >= shown->partCount() || index == partOnWay())
        return;
    partWanted_ = index;
    anchorWanted_.clear();
    loader_->loadPart(Source(), shown->parts(), index);
    showLoading(true);
}

void THTMLViewer::showDocument(std::unique_ptr<ViewDocument> document, bool keepPosition)
{
    // Qt deletes a document it created itself when another one is set; ours go here.
    QTextDocument* previous = this->document();
    const bool previousIsOurs = previous && previous->parent() == this;
    const int scroll = verticalScrollBar()->value();
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();

    ViewDocument* shown = document.release();
    shown->setParent(this);
    setDocument(shown);
    showPlace();
    pacer_->pace(this);
    if (previousIsOurs) {
        // Later, as a link of the old document may be what is being handled; on the loader's
        // thread, as freeing a document of millions of paragraphs takes seconds.
        // Until then it stays this view's child, so that it goes with the view.
        QMetaObject::invokeMethod(
            loader_,
            [loader = loader_, previous = QPointer<QTextDocument>(previous)] {
                if (!previous)
                    return;
                previous->setParent(nullptr);
                loader->dispose(std::unique_ptr<QTextDocument>(previous.data()));
            },
            Qt::QueuedConnection);
    }
    if (historyMaxCount_ == 0)
        clearHistory();
    if (!keepPosition)
        return;
    if (anchor != position || position != 0) {
        const int last = std::max(0, shown->characterCount() - 1);
        QTextCursor carried(shown);
        carried.setPosition(std::min(anchor, last));
        carried.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
        setTextCursor(carried);
    }
    verticalScrollBar()->setValue(scroll);
}

void THTMLViewer::swapInBuild()
{
    std::unique_ptr<ViewDocument> built = loader_->takeBuilt();
    if (!built)
        return;
    // Another part starts at its top; the whole of a quick view's text stays where the quick view was.
    const bool otherPart = partWanted_ >= 0;
    partWanted_ = -1;
    showDocument(std::move(built), !otherPart);
    if (!anchorWanted_.isEmpty())
        scrollToAnchor(std::exchange(anchorWanted_, QString()));
    showLoading(false);
    emit DocumentComplete();
}

void THTMLViewer::FinishLoading()
{
    swapInBuild();
}

bool THTMLViewer::IsLoadingInBackground() const
{
    return loader_->isBuilding();
}

bool THTMLViewer::endsSlowly() const
{
    return loader_->isBuilding() || document()->blockCount() > ViewLoader::BackgroundLoadLines;
}

int THTMLViewer::SelLength() const
{
    const QTextCursor cursor = textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

void THTMLViewer::SelectAll()
{
    FinishLoading();
    selectAll();
}

void THTMLViewer::SetSelLength(int length)
{
    QTextCursor cursor = textCursor();
    const int start = cursor.selectionStart();
    const int last = std::max(0, document()->characterCount() - 1);
    cursor.setPosition(start);
    cursor.setPosition(std::min(start + std::max(0, length), last), QTextCursor::KeepAnchor);
    setTextCursor(cursor);
}

QTextDocumentFragment THTMLViewer::Selection()
{
    FinishLoading();
    return textCursor().selection();
}

QString THTMLViewer::AllText()
{
    FinishLoading();
    const ViewDocument* shown = shownDocument();
    if (!shown || shown->partCount() <= 1) {
        QTextCursor all(document());
        all.select(QTextCursor::Document);
        return PlainTextOf(all);
    }
    const WaitCursor wait;
    std::shared_ptr<const PartTexts::Texts> texts = partTexts_->texts();
    if (!texts) {
        // Two parts at a time: holding all of them at once is what showing the text in parts
        // avoids. The window goes on painting meanwhile. Kept, for the next copy and for find.
        const std::shared_ptr<const ViewDocument::Parts> parts = shown->parts();
        texts = waitAnswering([source = Source(), parts] {
            const std::atomic<bool> notCancelled = false;
            return std::make_shared<const PartTexts::Texts>(PartTexts::make(source, parts, 2, notCancelled));
        });
        partTexts_->keep(parts, texts);
    }
    QString text;
    for (const QString& part : *texts) {
        const QString plain = PlainTextOf(part);
        if (!text.isEmpty() && !plain.isEmpty())
            text += u'\n';
        text += plain;
    }
    return text;
}

const QTextDocument& THTMLViewer::FullDocument()
{
    FinishLoading();
    return *document();
}

void THTMLViewer::followLink(const QUrl& link)
{
    RunHandler([&] {
        const LinkPolicy::Decision decision = LinkPolicy::decide(link, document()->baseUrl());
        switch (decision.action) {
        case LinkPolicy::Action::ScrollToAnchor:
            FinishLoading();
            goToAnchor(decision.target);
            break;
        case LinkPolicy::Action::OpenOutside:
            externalLinkOpener()(link);
            break;
        case LinkPolicy::Action::LoadFile:
            emit fileLinkClicked(decision.target);
            break;
        case LinkPolicy::Action::Ignore:
            break;
        }
    });
}

// In a text shown in parts, the anchor may be in another part: that part is shown, and scrolled
// to the anchor once it is built.
void THTMLViewer::goToAnchor(const QString& anchor)
{
    const ViewDocument* shown = shownDocument();
    if (!shown || shown->partCount() <= 1) {
        scrollToAnchor(anchor);
        return;
    }
    const QByteArray html = Source().html;
    const QByteArray name = anchor.toUtf8();
    const std::optional<std::size_t> part = DocumentParts::partOfAnchor(
        std::string_view(html.constData(), std::size_t(html.size())), *shown->parts(),
        std::string_view(name.constData(), std::size_t(name.size())));
    if (!part)
        return;
    if (int(*part) == partOnWay() && partWanted_ < 0) {
        scrollToAnchor(anchor);
        return;
    }
    ShowPart(int(*part));
    anchorWanted_ = anchor;
}

void THTMLViewer::SetBorderStyle(TBorderStyle style)
{
    borderStyle_ = style;
    if (style == htNone) {
        setFrameStyle(QFrame::NoFrame);
        return;
    }
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    updateFrameColour();
}

void THTMLViewer::SetHistoryMaxCount(int count)
{
    historyMaxCount_ = std::max(0, count);
    if (historyMaxCount_ == 0)
        clearHistory();
}

void THTMLViewer::SetNoSelect(bool on)
{
    noSelect_ = on;
    Qt::TextInteractionFlags flags = Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard;
    if (!on)
        flags |= Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard;
    setTextInteractionFlags(flags);
    viewport()->setCursor(Qt::IBeamCursor);
}

void THTMLViewer::updateFrameColour()
{
    const bool dark = borderStyle_ == htSingle || (borderStyle_ == htFocused && hasFocus());
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(dark ? QPalette::Shadow : QPalette::Window));
    setPalette(colours);
    // The frame's colour is the view's text colour; the strip under it keeps the desktop's, or its
    // words would fade with the frame.
    QPalette strip = colours;
    strip.setColor(QPalette::WindowText, QApplication::palette(partsBar_).color(QPalette::WindowText));
    partsBar_->setPalette(strip);
    update();
}

void THTMLViewer::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    updateFrameColour();
}

void THTMLViewer::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    updateFrameColour();
}

// Qt's browser walks every link with Tab before it lets the focus go, which in a file of thousands
// of bookmarks keeps the keyboard in the view for good. Tab moves on at once; the links have keys
// of their own.
bool THTMLViewer::focusNextPrevChild(bool next)
{
    return QTextEdit::focusNextPrevChild(next);
}

void THTMLViewer::keyPressEvent(QKeyEvent* event)
{
    if (walkLinks(*event))
        return;
    const bool pageKey = event->key() == Qt::Key_PageDown || event->key() == Qt::Key_PageUp;
    if (pageKey && event->modifiers() == Qt::ControlModifier && PartCount() > 1) {
        ShowPart(partOnWay() + (event->key() == Qt::Key_PageDown ? 1 : -1));
        return;
    }
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        openContextMenuFromKeyboard(event->modifiers());
        return;
    }
    QTextBrowser::keyPressEvent(event);
}

// Ctrl+Tab and Ctrl+Shift+Tab (which X11 reports as Ctrl+Backtab) go to the next or the previous
// link, past the last one on to the next control, as Qt's browser does with Tab.
bool THTMLViewer::walkLinks(const QKeyEvent& key)
{
    const Qt::KeyboardModifiers modifiers = key.modifiers() & ~Qt::KeypadModifier;
    const bool tab = key.key() == Qt::Key_Tab || key.key() == Qt::Key_Backtab;
    if (!tab || !(modifiers & Qt::ControlModifier) ||
        (modifiers & ~(Qt::ControlModifier | Qt::ShiftModifier)))
        return false;
    const bool back = key.key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier);
    QTextBrowser::focusNextPrevChild(!back);
    return true;
}

// What Qt does for the Menu key: a keyboard context menu event at the text cursor.
void THTMLViewer::openContextMenuFromKeyboard(Qt::KeyboardModifiers modifiers)
{
    const QPoint at = inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    QContextMenuEvent menuEvent(QContextMenuEvent::Keyboard, at, mapToGlobal(at), modifiers);
    QCoreApplication::sendEvent(this, &menuEvent);
}

// Qt asks this for every copy of the selection (Ctrl+C, the menu's Copy, a drag): the text Copy to
// Clipboard gives, without the blank Qt leaves at the end of every bookmark line.
QMimeData* THTMLViewer::createMimeDataFromSelection() const
{
    auto* data = new QMimeData;
    data->setText(PlainTextOf(textCursor()));
    return data;
}

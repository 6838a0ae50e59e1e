#include "THTMLViewer.h"

#include "Application.h"
#include "FileTests.h"
#include "HtmlText.h"
#include "PlatformError.h"

#include "LineList.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QTextCursor>
#include <QThread>

#include <algorithm>

struct THTMLViewer::Build {
    quint64 serial = 0; // names the build to its queued end signal, which may outlive it
    std::unique_ptr<QThread> thread;
    ViewDocument* document = nullptr; // built in the worker, handed to the GUI thread when done
};

namespace {

THTMLViewer::ExternalLinkOpener& externalLinkOpener()
{
    static THTMLViewer::ExternalLinkOpener opener = [](const QUrl& link) { QDesktopServices::openUrl(link); };
    return opener;
}

bool IsExternalLink(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"mailto";
}

bool IsHtmlFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"htm" || suffix == u"html" || suffix == u"shtml" || suffix == u"xhtml";
}

// The position just after the n-th line break, or the whole text when it has fewer lines.
qsizetype EndOfLines(const QString& text, int lines)
{
    qsizetype at = 0;
    for (int i = 0; i < lines; ++i) {
        at = text.indexOf(u'\n', at);
        if (at < 0)
            return text.size();
        ++at;
    }
    return at;
}

} // namespace

THTMLViewer::THTMLViewer(QWidget* parent) : QTextBrowser(parent)
{
    // Links are followed by FollowLink; Qt's own treatment would blank the view.
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(this, &QTextBrowser::anchorClicked, this, &THTMLViewer::FollowLink);
    viewport()->setCursor(Qt::IBeamCursor);
    // Leaving a link, Qt puts back the cursor it first saw, which need not be the I-beam.
    connect(this, &QTextBrowser::highlighted, this, [this](const QUrl& link) {
        if (link.isEmpty())
            viewport()->setCursor(Qt::IBeamCursor);
    });
    SetBorderStyle(borderStyle_);
    SetNoSelect(noSelect_);
    ShowDocument(new ViewDocument(settings_, this), false);
}

THTMLViewer::~THTMLViewer()
{
    for (auto& build : builds_) {
        build->thread->wait();
        delete build->document;
    }
}

void THTMLViewer::SetExternalLinkOpener(ExternalLinkOpener opener)
{
    externalLinkOpener() = std::move(opener);
}

void THTMLViewer::LoadFromFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return;
    const qsizetype hash = fileName.indexOf(u'#');
    const QString path = hash < 0 ? fileName : fileName.left(hash);
    const QString anchor = hash < 0 ? QString() : fileName.mid(hash + 1);

    // Only an ordinary file: a FIFO or a device would never end, a folder is no document.
    QFile file(path);
    if (!IsOrdinaryFile(path) || !file.open(QIODevice::ReadOnly))
        throw PlatformError("Can't locate file: " + fileName.toStdString());
    const WaitCursor wait;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw PlatformError("Can't locate file: " + fileName.toStdString());
    file.close();

    const QString html = DecodeHtmlBytes(bytes);
    ShowHtml(html, html.count(u'\n') + 1, QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    if (!anchor.isEmpty()) {
        FinishLoading();
        scrollToAnchor(anchor);
    }
}

void THTMLViewer::LoadStrings(const LineList& lines, const QString& baseFileName)
{
    QByteArray bytes;
    std::size_t size = 0;
    for (const std::string& line : lines)
        size += line.size() + 1;
    bytes.reserve(static_cast<qsizetype>(size));
    for (const std::string& line : lines) {
        bytes.append(line.data(), static_cast<qsizetype>(line.size()));
        bytes.append('\n');
    }
    const QUrl base =
        baseFileName.isEmpty() ? QUrl() : QUrl::fromLocalFile(QFileInfo(baseFileName).absoluteFilePath());
    ShowHtml(DecodeHtmlBytes(bytes), static_cast<qsizetype>(lines.size()), base);
}

void THTMLViewer::TakeFocus()
{
    setFocus(Qt::OtherFocusReason);
}

void THTMLViewer::ShowHtml(const QString& html, qsizetype lineCount, const QUrl& baseUrl)
{
    ViewSettings settings = settings_;
    settings.baseUrl = baseUrl;
    currentBuild_ = nullptr; // a build still running for an older document is dropped when it ends

    auto* shown = new ViewDocument(settings, this);
    if (lineCount <= BackgroundLoadLines) {
        shown->setHtml(html);
        ShowDocument(shown, false);
        emit DocumentComplete();
        return;
    }
    shown->setHtml(html.left(EndOfLines(html, PreviewLines)));
    ShowDocument(shown, false);
    StartBuild(html, settings);
}

void THTMLViewer::ShowDocument(ViewDocument* document, bool keepPosition)
{
    // Qt deletes a document it created itself when another one is set; ours go here.
    QTextDocument* previous = this->document();
    const bool previousIsOurs = previous && previous != document && previous->parent() == this;
    const int scroll = verticalScrollBar()->value();
    const QTextCursor cursor = textCursor();
    const int anchor = cursor.anchor();
    const int position = cursor.position();

    setDocument(document);
    if (previousIsOurs)
        previous->deleteLater();
    if (historyMaxCount_ == 0)
        clearHistory();
    if (!keepPosition)
        return;
    if (anchor != position || position != 0) {
        const int last = std::max(0, document->characterCount() - 1);
        QTextCursor carried(document);
        carried.setPosition(std::min(anchor, last));
        carried.setPosition(std::min(position, last), QTextCursor::KeepAnchor);
        setTextCursor(carried);
    }
    verticalScrollBar()->setValue(scroll);
}

void THTMLViewer::StartBuild(const QString& html, const ViewSettings& settings)
{
    auto build = std::make_unique<Build>();
    Build* raw = build.get();
    raw->serial = ++buildSerial_;
    QThread* gui = thread();
    build->thread.reset(QThread::create([raw, html, settings, gui] {
        auto* document = new ViewDocument(settings);
        document->setHtml(html);
        document->moveToThread(gui);
        raw->document = document;
    }));
    connect(build->thread.get(), &QThread::finished, this, [this, serial = raw->serial] { BuildFinished(serial); });
    currentBuild_ = raw;
    builds_.push_back(std::move(build));
    raw->thread->start();
}

void THTMLViewer::BuildFinished(quint64 serial)
{
    const auto found = std::find_if(builds_.begin(), builds_.end(),
                                    [serial](const auto& candidate) { return candidate->serial == serial; });
    if (found == builds_.end())
        return; // already swapped in by FinishLoading
    Build* build = found->get();
    build->thread->wait();
    if (build == currentBuild_) {
        SwapInBuild(*build);
        emit DocumentComplete();
    } else {
        delete build->document;
    }
    builds_.erase(found);
}

void THTMLViewer::SwapInBuild(Build& build)
{
    currentBuild_ = nullptr;
    ViewDocument* document = build.document;
    build.document = nullptr;
    document->setParent(this);
    ShowDocument(document, true);
}

void THTMLViewer::FinishLoading()
{
    if (!currentBuild_)
        return;
    Build* build = currentBuild_;
    build->thread->wait();
    SwapInBuild(*build);
    // The queued finished signal still arrives; the build is gone from the list by then.
    const auto found = std::find_if(builds_.begin(), builds_.end(),
                                    [build](const auto& candidate) { return candidate.get() == build; });
    builds_.erase(found);
    emit DocumentComplete();
}

bool THTMLViewer::IsLoadingInBackground() const
{
    return currentBuild_ != nullptr;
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

const QTextDocument& THTMLViewer::FullDocument()
{
    FinishLoading();
    return *document();
}

void THTMLViewer::FollowLink(const QUrl& link)
{
    RunHandler([&] {
        if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment()) {
            FinishLoading();
            scrollToAnchor(link.fragment());
            return;
        }
        if (IsExternalLink(link)) {
            externalLinkOpener()(link);
            return;
        }
        const QUrl target = document()->baseUrl().resolved(link);
        if (!target.isLocalFile())
            return; // javascript:, place:, data:, and relative links of a document with no folder
        const QString path = target.toLocalFile();
        if (!IsOrdinaryFile(path) || !IsHtmlFileName(path))
            return;
        LoadFromFile(target.hasFragment() ? path + u'#' + target.fragment() : path);
    });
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
    UpdateFrameColour();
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

void THTMLViewer::UpdateFrameColour()
{
    const bool dark = borderStyle_ == htSingle || (borderStyle_ == htFocused && hasFocus());
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(dark ? QPalette::Shadow : QPalette::Window));
    setPalette(colours);
    update();
}

void THTMLViewer::focusInEvent(QFocusEvent* event)
{
    QTextBrowser::focusInEvent(event);
    UpdateFrameColour();
}

void THTMLViewer::focusOutEvent(QFocusEvent* event)
{
    QTextBrowser::focusOutEvent(event);
    UpdateFrameColour();
}

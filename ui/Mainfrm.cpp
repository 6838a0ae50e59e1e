#include "Mainfrm.h"
#include "ui_Mainfrm.h"

#include "AnsweringWait.h"
#include "Application.h"
#include "BookmarkClipboard.h"
#include "BookmarkFileKind.h"
#include "Conversion.h"
#include "ConversionRefused.h"
#include "DocumentPrinter.h"
#include "ExportBookmarkFile.h"
#include "FileDrop.h"
#include "FileTests.h"
#include "FindBar.h"
#include "MessageBox.h"
#include "NameCompletion.h"
#include "PlainText.h"
#include "PlatformError.h"
#include "ShownSource.h"
#include "Splash.h"
#include "ViewActions.h"
#include "ViewLoader.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QScopedValueRollback>

#include <algorithm>

TFM_Orvilane* FM_Orvilane = nullptr;

namespace {

// The save dialog asks nothing itself; Escape or closing the box counts as No.
bool mayOverwrite()
{
    return MessageBox::show(QMessageBox::Warning, QStringLiteral("Warning"),
                            QStringLiteral("File already exists, overwrite?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// The style box lists the URL styles in UrlStyle's order.
UrlStyle urlStyleOf(const QComboBox& styleBox)
{
    return static_cast<UrlStyle>(styleBox.currentIndex());
}

} // namespace

TFM_Orvilane::TFM_Orvilane(QWidget* parent)
    : QWidget(parent), ui(std::make_unique<Ui::TFM_Orvilane>()), documentPrinter_(new DocumentPrinter(this))
{
    ui->setupUi(this);
    OpenDialog.FileName = QStringLiteral("*.htm;*.htm;");
    OpenDialog.Filter = QStringLiteral("HTML Files|*.htm;*.html|All Files|*.*");
    SaveDialog1.DefaultExt = QStringLiteral("HTM");
    SaveDialog1.FileName = QStringLiteral("*.HTM");
    SaveDialog1.Filter = QStringLiteral("HTM File|*.HTM|HTML File|*.HTML|TXT File|*.TXT|All files|*.*");
    fitLabelsToCaptions();
    connectHandlers();
    addViewCommands();
    centreOnScreen(*this);
    FM_Orvilane = this;
    FormCreate();
}

TFM_Orvilane::~TFM_Orvilane()
{
    if (FM_Orvilane == this)
        FM_Orvilane = nullptr;
}

bool TFM_Orvilane::endsSlowly() const
{
    return ui->HTMLViewer->endsSlowly();
}

void TFM_Orvilane::connectHandlers()
{
    // "&Convert Now" and "&Copy to Clipboard" share Alt+C. Qt would only move the focus between
    // the two; the design's top band comes first, so Alt+C converts, and Copy keeps its underline.
    ui->BitBtn1->setShortcut(QKeySequence());
    connect(ui->BT_SetApp, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_SetAppClick);
    connect(ui->BT_Convert, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_ConvertClick);
    connect(ui->BT_Restore, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_RestoreClick);
    connect(ui->BT_Print, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_PrintClick);
    connect(documentPrinter_, &DocumentPrinter::finished, this, &TFM_Orvilane::printFinished);
    connect(ui->BT_Save, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_SaveClick);
    connect(ui->BitBtn1, &QAbstractButton::clicked, this, &TFM_Orvilane::BitBtn1Click);
    connect(ui->BT_About, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_AboutClick);
    connect(ui->BT_Close, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_CloseClick);
}

void TFM_Orvilane::addViewCommands()
{
    findBar_ = new FindBar(*ui->HTMLViewer, this);
    ui->FormLayout->insertWidget(ui->FormLayout->indexOf(ui->HTMLViewer) + 1, findBar_);
    viewActions_ = new ViewActions(*ui->HTMLViewer, *this);
    connect(viewActions_->find, &QAction::triggered, findBar_, &FindBar::openBar);
    connect(viewActions_->copyAsMarkdown, &QAction::triggered, this, &TFM_Orvilane::copyAsMarkdownClick);
    connect(viewActions_->exportFile, &QAction::triggered, this, &TFM_Orvilane::exportClick);
    auto* fileDrop = new FileDrop(*this);
    connect(fileDrop, &FileDrop::fileDropped, this, &TFM_Orvilane::showDroppedFile);
    connect(fileDrop, &FileDrop::fileRefused, this, &TFM_Orvilane::refuseDroppedFile);
    connect(ui->HTMLViewer, &THTMLViewer::fileLinkClicked, this, &TFM_Orvilane::showLinkedFile);
    completeFileNames(*ui->ED_HTMLFile);
}

void TFM_Orvilane::fitLabelsToCaptions()
{
    // Labels size themselves to their captions, so a face a little wider than the design's
    // never cuts a caption off.
    for (QLabel* label : {ui->Label1, ui->Label2})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
}

void TFM_Orvilane::FormCreate()
{
    ui->CB_Style->setCurrentIndex(0);
    convertedLines_ = std::make_unique<LineList>();
}

void TFM_Orvilane::FormClose()
{
    convertedLines_.reset();
}

void TFM_Orvilane::closeEvent(QCloseEvent* event)
{
    // A job being printed is finished first: the window closes when it ends, or when Cancel ends it.
    if (documentPrinter_->isPrinting()) {
        connect(documentPrinter_, &DocumentPrinter::finished, this, &QWidget::close,
                Qt::SingleShotConnection);
        event->ignore();
        return;
    }
    RunHandler([this] { FormClose(); });
    event->accept();
}

void TFM_Orvilane::BT_SetAppClick()
{
    RunHandler([this] {
        if (OpenDialog.Execute()) {
            ui->ED_HTMLFile->setText(OpenDialog.FileName);
            showFile(ui->ED_HTMLFile->text(), Shown::AsItIs);
        }
        ui->HTMLViewer->TakeFocus();
    });
}

void TFM_Orvilane::BT_ConvertClick()
{
    RunHandler([this] {
        const QString fileName = ui->ED_HTMLFile->text();
        if (!fileExists(fileName))
            return;
        showFile(fileName, Shown::Converted);
        ui->HTMLViewer->TakeFocus();
    });
}

void TFM_Orvilane::BT_RestoreClick()
{
    RunHandler([this] {
        // An empty name shows nothing new, and the view keeps its file.
        const QString fileName = ui->ED_HTMLFile->text();
        if (!fileName.isEmpty())
            showFile(fileName, Shown::AsItIs);
        ui->HTMLViewer->TakeFocus();
    });
}

void TFM_Orvilane::BT_PrintClick()
{
    RunHandler([this] {
        // The dialog would change the printer under the job still being produced.
        if (documentPrinter_->isPrinting())
            throw PlatformError("Printing in progress");
        if (!PrnDlg.Execute(documentPrinter_->printer(), this))
            return;
        const bool allPages = PrnDlg.PrintRange == TPrintDialog::TPrintRange::prAllPages;
        // The job prints what is shown now, built from its source, and tells its end with printFinished.
        documentPrinter_->start(ui->HTMLViewer->Source(), allPages ? 1 : PrnDlg.FromPage,
                                allPages ? TPrintDialog::PageLimit : PrnDlg.ToPage);
    });
}

void TFM_Orvilane::printFinished(const QString& errorMessage)
{
    if (!errorMessage.isEmpty())
        Application::showException(PlatformError(errorMessage.toStdString()));
}

void TFM_Orvilane::BT_SaveClick()
{
    RunHandler([this] {
        if (!SaveDialog1.Execute())
            return;
        const QString fileName = SaveDialog1.FileName;
        if (fileExists(fileName) && !mayOverwrite())
            return;
        SaveConvertedLines(*convertedLines_, QFile::encodeName(fileName).toStdString());
    });
}

void TFM_Orvilane::BitBtn1Click()
{
    RunHandler([this] {
        THTMLViewer& view = *ui->HTMLViewer;
        // Nothing selected: all of the text, of every part when it is shown in parts.
        const bool wholeText = view.SelLength() == 0;
        if (wholeText)
            view.SelectAll();
        // An empty view leaves the clipboard as it was.
        if (view.SelLength() > 0)
            QGuiApplication::clipboard()->setText(wholeText ? view.AllText() : PlainTextOf(view.Selection()));
        view.SetSelLength(0);
        MessageBox::show(QMessageBox::Question, QStringLiteral("Confirm"),
                         QStringLiteral("Done! You may now paste the bookmark content to your text editor"),
                         QMessageBox::Ok);
    });
}

void TFM_Orvilane::BT_AboutClick()
{
    RunHandler([] { ShowAboutWindow(); });
}

void TFM_Orvilane::BT_CloseClick()
{
    RunHandler([this] { close(); });
}

ExportOptions TFM_Orvilane::exportChoices() const
{
    ExportOptions options;
    options.urlStyle = urlStyleOf(*ui->CB_Style);
    options.removeDates = ui->CHK_RemoveDate->isChecked();
    return options;
}

void TFM_Orvilane::copyAsMarkdownClick()
{
    RunHandler([this] {
        try {
            copyBookmarksAsMarkdown(currentFile_, exportChoices());
        } catch (const ConversionRefused& refused) {
            throw PlatformError(currentFile_.toStdString() + ": " + refused.what());
        }
    });
}

void TFM_Orvilane::exportClick()
{
    RunHandler([this] {
        if (!ExportDialog.Execute(currentFile_))
            return;
        if (fileExists(ExportDialog.FileName) && !mayOverwrite())
            return;
        try {
            exportBookmarkFile(QFile::encodeName(currentFile_).toStdString(), ExportDialog.Format,
                               exportChoices(), QFile::encodeName(ExportDialog.FileName).toStdString());
        } catch (const CreateFileError& error) {
            // Save As keeps the design's message; Export, beside the design, says why as well.
            throw PlatformError(error.withReason());
        } catch (const ConversionRefused& refused) {
            throw PlatformError(currentFile_.toStdString() + ": " + refused.what());
        }
    });
}

// The converter's words for the same file; the name field and the view keep what they show.
void TFM_Orvilane::refuseDroppedFile(const QString& fileName)
{
    RunHandler(
        [&] { throw PlatformError(fileName.toStdString() + ": " + std::string(NotABookmarkFileMessage)); });
}

// Does what Browse does with a chosen file.
void TFM_Orvilane::showDroppedFile(const QString& fileName)
{
    RunHandler([&] {
        ui->ED_HTMLFile->setText(fileName);
        showFile(fileName, Shown::AsItIs);
        ui->HTMLViewer->TakeFocus();
    });
}

// A link followed in the view leaves the name field as the user wrote it: Convert Now and
// Restore Original still mean that file.
void TFM_Orvilane::showLinkedFile(const QString& fileName)
{
    RunHandler([&] { showFile(fileName, Shown::AsItIs); });
}

// Every way a file comes into the view ends here, so that the current file is always the one the
// view shows. When the file cannot be shown the view keeps its document, and the window its file.
// A source of another kind than HTML is shown in its netscape form, which lives while it is shown;
// the current file stays the source itself, which Export and Copy as Markdown read.
void TFM_Orvilane::showFile(const QString& fileName, Shown shown)
{
    // The view reads a part from "#" on as an anchor to scroll to; the engine takes the name whole.
    const QString sourceFile = shown == Shown::Converted ? fileName : fileName.section(u'#', 0, 0);
    // The window still answers while a large file is read, and a file dropped meanwhile waits
    // for no one: the file being read is the one the user asked for first.
    if (showingFile_)
        return;
    const QScopedValueRollback showing(showingFile_, true);
    auto source = std::make_unique<ShownSource>(sourceFile);
    if (shown == Shown::Converted) {
        // The engine closes its file itself, however the conversion ends.
        const QString engineFile = source->shownFile(fileName);
        const UrlStyle urlStyle = urlStyleOf(*ui->CB_Style);
        const bool removeDates = ui->CHK_RemoveDate->isChecked();
        LineList& lines = *convertedLines_;
        const QByteArray html = waitAnswering(engineFile, [&] {
            ConvertBookmarkFile(QFile::encodeName(engineFile).toStdString(), urlStyle, removeDates, lines);
            return ViewLoader::htmlOfLines(lines);
        });
        ui->HTMLViewer->LoadHtml(html, fileName);
    } else {
        ui->HTMLViewer->LoadFromFile(source->shownFile(fileName));
    }
    shownSource_ = std::move(source);
    currentFile_ = sourceFile;
    emit currentFileChanged(currentFile_);
}

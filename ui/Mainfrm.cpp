#include "Mainfrm.h"
#include "ui_Mainfrm.h"

#include "Application.h"
#include "BookmarkClipboard.h"
#include "Conversion.h"
#include "DocumentPrinter.h"
#include "ExportBookmarkFile.h"
#include "FileDrop.h"
#include "FileTests.h"
#include "FindBar.h"
#include "MessageBox.h"
#include "NameCompletion.h"
#include "PlainText.h"
#include "PlatformError.h"
#include "Splash.h"
#include "ViewActions.h"
#include "WindowPlacement.h"

#include <QAction>
#include <QClipboard>
#include <QCloseEvent>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>

#include <algorithm>

TFM_Orvilane* FM_Orvilane = nullptr;

namespace {

// The save dialog asks nothing itself; Escape or closing the box counts as No.
bool MayOverwrite()
{
    return MessageBox::show(QMessageBox::Warning, QStringLiteral("Warning"),
                            QStringLiteral("File already exists, overwrite?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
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
    connect(new FileDrop(*this), &FileDrop::fileDropped, this, &TFM_Orvilane::showDroppedFile);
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
            ui->HTMLViewer->LoadFromFile(ui->ED_HTMLFile->text());
            viewActions_->setBookmarkFile(ui->ED_HTMLFile->text());
        }
        ui->HTMLViewer->TakeFocus();
    });
}

void TFM_Orvilane::BT_ConvertClick()
{
    RunHandler([this] {
        const QString fileName = ui->ED_HTMLFile->text();
        if (!FileExists(fileName))
            return;
        {
            // The cursor comes back however the conversion ends; the engine closes its file itself.
            const WaitCursor wait;
            ConvertBookmarkFile(QFile::encodeName(fileName).toStdString(), ui->CB_Style->currentIndex(),
                                ui->CHK_RemoveDate->isChecked(), *convertedLines_);
            ui->HTMLViewer->LoadStrings(*convertedLines_, fileName);
            viewActions_->setBookmarkFile(fileName);
        }
        ui->HTMLViewer->TakeFocus();
    });
}

void TFM_Orvilane::BT_RestoreClick()
{
    RunHandler([this] {
        const QString fileName = ui->ED_HTMLFile->text();
        ui->HTMLViewer->LoadFromFile(fileName);
        if (!fileName.isEmpty())
            viewActions_->setBookmarkFile(fileName);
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
                                allPages ? 9999 : PrnDlg.ToPage);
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
        if (FileExists(fileName) && !MayOverwrite())
            return;
        SaveConvertedLines(*convertedLines_, QFile::encodeName(fileName).toStdString());
    });
}

void TFM_Orvilane::BitBtn1Click()
{
    RunHandler([this] {
        THTMLViewer& view = *ui->HTMLViewer;
        if (view.SelLength() == 0)
            view.SelectAll();
        // An empty view leaves the clipboard as it was.
        if (view.SelLength() > 0)
            QGuiApplication::clipboard()->setText(PlainTextOf(view.Selection()));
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
    options.urlStyle = ui->CB_Style->currentIndex();
    options.removeDates = ui->CHK_RemoveDate->isChecked();
    return options;
}

void TFM_Orvilane::copyAsMarkdownClick()
{
    RunHandler([this] { copyBookmarksAsMarkdown(viewActions_->bookmarkFile(), exportChoices()); });
}

void TFM_Orvilane::exportClick()
{
    RunHandler([this] {
        if (!ExportDialog.Execute())
            return;
        if (FileExists(ExportDialog.FileName) && !MayOverwrite())
            return;
        exportBookmarkFile(QFile::encodeName(viewActions_->bookmarkFile()).toStdString(), ExportDialog.Format,
                           exportChoices(), QFile::encodeName(ExportDialog.FileName).toStdString());
    });
}

// Does what Browse does with a chosen file.
void TFM_Orvilane::showDroppedFile(const QString& fileName)
{
    RunHandler([&] {
        ui->ED_HTMLFile->setText(fileName);
        ui->HTMLViewer->LoadFromFile(fileName);
        viewActions_->setBookmarkFile(fileName);
        ui->HTMLViewer->TakeFocus();
    });
}

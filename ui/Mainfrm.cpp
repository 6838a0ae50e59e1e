#include "Mainfrm.h"
#include "ui_Mainfrm.h"

#include "Application.h"
#include "Conversion.h"
#include "FileTests.h"
#include "Splash.h"

#include <QCloseEvent>
#include <QFile>
#include <QLabel>
#include <QScreen>

#include <algorithm>

TFM_Orvilane* FM_Orvilane = nullptr;

TFM_Orvilane::TFM_Orvilane(QWidget* parent) : QWidget(parent), ui(std::make_unique<Ui::TFM_Orvilane>())
{
    ui->setupUi(this);
    OpenDialog.FileName = QStringLiteral("*.htm;*.htm;");
    OpenDialog.Filter = QStringLiteral("HTML Files|*.htm;*.html|All Files|*.*");
    SaveDialog1.DefaultExt = QStringLiteral("HTM");
    SaveDialog1.FileName = QStringLiteral("*.HTM");
    SaveDialog1.Filter = QStringLiteral("HTM File|*.HTM|HTML File|*.HTML|TXT File|*.TXT|All files|*.*");
    FitLabelsToCaptions();
    ConnectHandlers();
    PlaceAtScreenCentre();
    FM_Orvilane = this;
    FormCreate();
}

TFM_Orvilane::~TFM_Orvilane()
{
    if (FM_Orvilane == this)
        FM_Orvilane = nullptr;
}

void TFM_Orvilane::ConnectHandlers()
{
    // "&Convert Now" and "&Copy to Clipboard" share Alt+C. Qt would only move the focus between
    // the two; the design's top band comes first, so Alt+C converts, and Copy keeps its underline.
    ui->BitBtn1->setShortcut(QKeySequence());
    connect(ui->BT_SetApp, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_SetAppClick);
    connect(ui->BT_Convert, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_ConvertClick);
    connect(ui->BT_Restore, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_RestoreClick);
    connect(ui->BT_Print, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_PrintClick);
    connect(ui->BT_Save, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_SaveClick);
    connect(ui->BitBtn1, &QAbstractButton::clicked, this, &TFM_Orvilane::BitBtn1Click);
    connect(ui->BT_About, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_AboutClick);
    connect(ui->BT_Close, &QAbstractButton::clicked, this, &TFM_Orvilane::BT_CloseClick);
}

void TFM_Orvilane::FitLabelsToCaptions()
{
    // Labels size themselves to their captions, so a face a little wider than the design's
    // never cuts a caption off.
    for (QLabel* label : {ui->Label1, ui->Label2})
        label->resize(std::max(label->width(), label->sizeHint().width()), label->height());
}

void TFM_Orvilane::PlaceAtScreenCentre()
{
    if (const QScreen* display = screen())
        move(display->availableGeometry().center() - rect().center());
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
    RunHandler([this] { FormClose(); });
    event->accept();
}

void TFM_Orvilane::BT_SetAppClick()
{
    RunHandler([this] {
        if (OpenDialog.Execute()) {
            ui->ED_HTMLFile->setText(OpenDialog.FileName);
            ui->HTMLViewer->LoadFromFile(ui->ED_HTMLFile->text());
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
        }
        ui->HTMLViewer->TakeFocus();
    });
}

void TFM_Orvilane::BT_RestoreClick()
{
    RunHandler([this] {
        ui->HTMLViewer->LoadFromFile(ui->ED_HTMLFile->text());
        ui->HTMLViewer->TakeFocus();
    });
}

void TFM_Orvilane::BT_PrintClick() {}

void TFM_Orvilane::BT_SaveClick() {}

void TFM_Orvilane::BitBtn1Click() {}

void TFM_Orvilane::BT_AboutClick()
{
    RunHandler([] { ShowAboutWindow(); });
}

void TFM_Orvilane::BT_CloseClick()
{
    RunHandler([this] { close(); });
}

// The main window: names the bookmark file, converts it or shows it as it is, and holds the
// output commands. It owns the converted document ConvertedLines.
#pragma once

#include "ExportDialog.h"
#include "ExportFormat.h"
#include "FileDialog.h"
#include "LineList.h"
#include "TPrintDialog.h"

#include <QWidget>

#include <memory>

class DocumentPrinter;
class FindBar;
class ShownSource;
class ViewActions;

namespace Ui {
class TFM_Orvilane;
}

class TFM_Orvilane : public QWidget
{
    Q_OBJECT

public:
    explicit TFM_Orvilane(QWidget* parent = nullptr);
    ~TFM_Orvilane() override;

    // The latest conversion; null once the window has closed.
    const LineList* ConvertedLines() const { return convertedLines_.get(); }
    // The bookmark file the view shows, as it is or converted; empty until one is shown. The
    // commands that read the file again (Copy as Markdown, Export) take this one.
    const QString& currentFile() const { return currentFile_; }
    // Whether the window's objects take long to end: see THTMLViewer::endsSlowly.
    bool endsSlowly() const;

    TOpenDialog OpenDialog;
    TSaveDialog SaveDialog1;
    TPrintDialog PrnDlg;
    TExportDialog ExportDialog;

signals:
    void currentFileChanged(const QString& fileName);

private slots:
    void FormCreate();
    void FormClose();
    void BT_SetAppClick();
    void BT_ConvertClick();
    void BT_RestoreClick();
    void BT_PrintClick();
    void BT_SaveClick();
    void BitBtn1Click();
    void BT_AboutClick();
    void BT_CloseClick();
    void copyAsMarkdownClick();
    void exportClick();
    void showDroppedFile(const QString& fileName);
    void showLinkedFile(const QString& fileName);
    void refuseDroppedFile(const QString& fileName);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    enum class Shown { AsItIs, Converted };
    void showFile(const QString& fileName, Shown shown);
    void connectHandlers();
    void addViewCommands();
    ExportOptions exportChoices() const;
    void fitLabelsToCaptions();
    void printFinished(const QString& errorMessage);

    std::unique_ptr<Ui::TFM_Orvilane> ui;
    std::unique_ptr<LineList> convertedLines_;
    QString currentFile_;
    // What the view shows for the current file; kept while it is shown.
    std::unique_ptr<ShownSource> shownSource_;
    bool showingFile_ = false; // a file is being read for the view
    // Owns the printer and the job; a child, so that a job still running when the window goes is
    // cancelled and waited for.
    DocumentPrinter* documentPrinter_;
    // Beside the design: the find bar under the view (closed, it takes no room) and the view's
    // context menu with its keys.
    FindBar* findBar_ = nullptr;
    ViewActions* viewActions_ = nullptr;
};

// The program's single main window.
extern TFM_Orvilane* FM_Orvilane;

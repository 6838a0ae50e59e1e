// The open and save dialogs as the windows use them, on Qt's own file dialog, with a seam through
// which a test picks a name (or cancels) in advance.
#pragma once

#include <QString>
#include <QStringList>

#include <optional>

class FileDialog
{
public:
    // Test seam: the next dialog without an earlier answer waiting returns this name (as if typed and
    // confirmed) with this entry of the filter chosen (counted from 1), or is cancelled.
    static void queueFileName(const QString& fileName, int filterIndex = 1);
    static void queueCancel();
    // How many dialogs were shown (or answered through the seam) since the last reset.
    static int shownCount();
    // No answer waiting, nothing shown.
    static void reset();

    // "HTML Files|*.htm;*.html|All Files|*.*" as Qt's name filters.
    static QStringList nameFilters(const QString& filter);
    // The name with this extension when its last part has none: "list" and "list." both give
    // "list.htm"; "list.txt" and a dot in a folder's name are left alone.
    static QString withExtension(const QString& fileName, const QString& extension);

protected:
    struct Answer {
        QString fileName;
        int filterIndex = 1;
    };
    enum class Mode { Open, Save };

    // Runs the dialog (or takes the seam's answer); nullopt on Cancel.
    static std::optional<Answer> run(Mode mode, const QString& filter, const QString& fileName,
                                     int filterIndex, const QString& title = {});
};

// Accepts any typed name, existing or not; on Cancel FileName stays as it was; the next showing
// starts from the last chosen name.
class TOpenDialog : public FileDialog
{
public:
    QString Filter;
    QString FileName;

    bool Execute();
};

// Accepts any typed name and asks nothing about overwriting (the caller does); a name typed
// without extension gets DefaultExt. FilterIndex tells which filter entry was chosen. An empty
// Title leaves the dialog's own caption.
class TSaveDialog : public FileDialog
{
public:
    QString Title;
    QString Filter;
    QString FileName;
    QString DefaultExt;
    int FilterIndex = 1;

    bool Execute();
};

// The save dialog of the Export... command: one filter per export format, in the format table's
// order. The format follows the chosen filter, unless the typed name ends in another format's
// extension; a name typed without extension gets the chosen filter's. The dialog suggests the
// shown file's name with the chosen format's extension.
#pragma once

#include "ExportFormat.h"
#include "FileDialog.h"

#include <QString>

class TExportDialog
{
public:
    struct Choice {
        QString fileName;
        ExportFormat format;
    };

    TExportDialog();

    // "Markdown|*.md|CSV|*.csv|..." in the order of the dialog's filters.
    static QString Filter();
    // What a typed name with this filter entry (counted from 1) chosen means.
    static Choice Resolve(const QString& typedName, int filterIndex);
    // The name the dialog offers for the shown file: its name with the filter's extension, in the
    // folder chosen last (or the shown file's own, before any was chosen).
    static QString Suggestion(const QString& shownFile, const QString& lastChosen, int filterIndex);

    // On Cancel FileName and Format stay as they were; the next showing starts with the last
    // chosen filter, in the last chosen folder.
    bool Execute(const QString& shownFile);

    QString FileName;
    ExportFormat Format = ExportFormat::Markdown;

private:
    TSaveDialog dialog_;
};

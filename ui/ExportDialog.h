// The save dialog of the Export... command: one filter per export format. The format follows the
// chosen filter, unless the typed name ends in another filter's extension; a name typed without
// extension gets the chosen filter's.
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

    // On Cancel FileName and Format stay as they were; the next showing starts from the last
    // chosen name and filter.
    bool Execute();

    QString FileName;
    ExportFormat Format = ExportFormat::Markdown;

private:
    TSaveDialog dialog_;
};

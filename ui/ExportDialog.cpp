/*
 * Runs the save dialog for an export and settles file name and format from the typed name and the
 * chosen filter. Execute fills in a suggested name, shows the dialog and passes the answer through
 * Resolve. FileName and Format change only on acceptance, and FileName's folder then feeds the
 * next suggestion.
 */
#include "ExportDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>

namespace {

QString FromView(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

QString extensionOf(ExportFormat format)
{
    return FromView(formatExtension(format));
}

ExportFormat formatOfFilter(int filterIndex)
{
    // Filter indexes count from 1 in the order Filter() lists the formats: 2 means formats[1], 0
    // becomes the first and one too large the last.
    const auto formats = exportFormats();
    const int index = std::clamp(filterIndex, 1, static_cast<int>(formats.size())) - 1;
    return formats[static_cast<std::size_t>(index)];
}

} // namespace

TExportDialog::TExportDialog()
{
    dialog_.Title = QStringLiteral("Export");
    dialog_.Filter = Filter();
}

QString TExportDialog::Filter()
{
    QStringList parts;
    for (const ExportFormat format : exportFormats())
        parts << FromView(formatLabel(format)) << QStringLiteral("*.") + extensionOf(format);
    return parts.join(u'|');
}

TExportDialog::Choice TExportDialog::Resolve(const QString& typedName, int filterIndex)
{
    const ExportFormat chosen = formatOfFilter(filterIndex);
    const QString suffix = QFileInfo(typedName).suffix().toLower();
    if (suffix.isEmpty())
        return {FileDialog::withExtension(typedName, extensionOf(chosen)), chosen};
    const std::string extension = suffix.toStdString();
    // The chosen format is asked first, so an extension that several formats take does not switch
    // it.
    if (formatTakesExtension(chosen, extension))
        return {typedName, chosen};
    // Otherwise a known extension overrules the filter; an unknown one keeps the typed name and
    // the filter's format.
    for (const ExportFormat format : exportFormats())
        if (formatTakesExtension(format, extension))
            return {typedName, format};
    return {typedName, chosen};
}

QString TExportDialog::Suggestion(const QString& shownFile, const QString& lastChosen, int filterIndex)
{
    const QFileInfo shown(shownFile);
    // After saving /out/a.md, showing /in/b.html suggests b in /out with the filter's extension.
    const QString folder = lastChosen.isEmpty() ? shown.path() : QFileInfo(lastChosen).path();
    const QString name = shownFile.isEmpty() ? QString() : shown.completeBaseName();
    if (name.isEmpty())
        return lastChosen;
    return QDir(folder).filePath(name + u'.' + extensionOf(formatOfFilter(filterIndex)));
}

bool TExportDialog::Execute(const QString& shownFile)
{
    dialog_.FileName = Suggestion(shownFile, FileName, dialog_.FilterIndex);
    if (!dialog_.Execute())
        return false;
    const Choice choice = Resolve(dialog_.FileName, dialog_.FilterIndex);
    FileName = choice.fileName;
    Format = choice.format;
    return true;
}

#include "ExportDialog.h"

#include <QFileInfo>

#include <algorithm>
#include <array>
#include <utility>

namespace {

struct FilterEntry {
    const char* name;
    ExportFormat format;
};

constexpr std::array<FilterEntry, 7> Filters = {{
    {"Markdown", ExportFormat::Markdown},
    {"CSV", ExportFormat::Csv},
    {"JSON", ExportFormat::Json},
    {"Text", ExportFormat::Text},
    {"URLs", ExportFormat::Urls},
    {"Converted bookmark file", ExportFormat::Html},
    {"CSV for spreadsheets", ExportFormat::SpreadsheetCsv},
}};

QString ExtensionOf(ExportFormat format)
{
    const std::string_view extension = formatExtension(format);
    return QString::fromUtf8(extension.data(), static_cast<qsizetype>(extension.size()));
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
    for (const FilterEntry& entry : Filters)
        parts << QString::fromLatin1(entry.name) << QStringLiteral("*.") + ExtensionOf(entry.format);
    return parts.join(u'|');
}

TExportDialog::Choice TExportDialog::Resolve(const QString& typedName, int filterIndex)
{
    const int index = std::clamp(filterIndex, 1, static_cast<int>(Filters.size())) - 1;
    const ExportFormat chosen = Filters[static_cast<std::size_t>(index)].format;
    const QString suffix = QFileInfo(typedName).suffix().toLower();
    if (suffix.isEmpty())
        return {typedName + u'.' + ExtensionOf(chosen), chosen};
    if (suffix == ExtensionOf(chosen))
        return {typedName, chosen};
    for (const FilterEntry& entry : Filters)
        if (suffix == ExtensionOf(entry.format))
            return {typedName, entry.format};
    return {typedName, chosen};
}

bool TExportDialog::Execute()
{
    if (!dialog_.Execute())
        return false;
    const Choice choice = Resolve(dialog_.FileName, dialog_.FilterIndex);
    FileName = choice.fileName;
    Format = choice.format;
    return true;
}

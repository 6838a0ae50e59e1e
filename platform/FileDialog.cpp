#include "FileDialog.h"

#include "AnswerQueue.h"
#include "FileTests.h"
#include "ListingIconProvider.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QLineEdit>

namespace {

struct SeamAnswer {
    bool cancel = false;
    QString fileName;
    int filterIndex = 1;
};

AnswerQueue<SeamAnswer> answers;
int dialogsShown = 0;

// Qt's dialog selects in its list the entry the typed name names, and unselects it on the next key
// only if the name field has the focus just then. On a busy machine a key of a name typed through
// a folder ("/tmp/x/name") reached the field while it was without the focus, the folder stayed
// selected, and as the selection wins over the typed name in Qt's dialog, Return entered the
// folder instead of taking the name. After each key, an entry the name no longer names is
// unselected here too.
void keepSelectionToTypedName(QFileDialog& dialog)
{
    // The dialog's own object names, the only way to its parts.
    auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    auto* list = dialog.findChild<QAbstractItemView*>(QStringLiteral("listView"));
    if (!field || !list)
        return;
    QObject::connect(field, &QLineEdit::textEdited, &dialog, [&dialog, list](const QString& typed) {
        const QString named = QDir::cleanPath(dialog.directory().absoluteFilePath(typed));
        QItemSelectionModel* selection = list->selectionModel();
        for (const QModelIndex& row : selection->selectedRows()) {
            if (QDir::cleanPath(row.data(QFileSystemModel::FilePathRole).toString()) != named)
                selection->select(row, QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
        }
    });
}

} // namespace

void FileDialog::queueFileName(const QString& fileName, int filterIndex)
{
    answers.push(SeamAnswer{false, fileName, filterIndex});
}

void FileDialog::queueCancel()
{
    answers.push(SeamAnswer{true, {}, 1});
}

int FileDialog::shownCount()
{
    return dialogsShown;
}

void FileDialog::reset()
{
    answers.clear();
    dialogsShown = 0;
}

QStringList FileDialog::nameFilters(const QString& filter)
{
    const QStringList parts = filter.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + patterns.simplified() + u')';
    }
    return filters;
}

QString FileDialog::withExtension(const QString& fileName, const QString& extension)
{
    if (extension.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + (fileName.endsWith(u'.') ? QString() : QStringLiteral(".")) + extension;
}

std::optional<FileDialog::Answer> FileDialog::run(Mode mode, const QString& filter, const QString& fileName,
                                                  int filterIndex, const QString& title)
{
    ++dialogsShown;
    if (const auto answer = answers.take()) {
        if (answer->cancel)
            return std::nullopt;
        return Answer{answer->fileName, answer->filterIndex};
    }

    // Outlives the dialog, whose listing asks it to the end.
    ListingIconProvider icons;
    QFileDialog dialog(QApplication::activeWindow());
    // Qt's own dialog behaves the same on every desktop, which the commands' rules rely on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Its listing must not read the files it lists (see ListingIconProvider).
    dialog.setIconProvider(&icons);
    dialog.setOption(QFileDialog::DontUseCustomDirectoryIcons);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    keepSelectionToTypedName(dialog);
    if (!title.isEmpty())
        dialog.setWindowTitle(title);
    const QStringList filters = nameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    // A name of wildcards only says which files to list; a real name is where the dialog starts.
    const QFileInfo start(fileName);
    if (!fileName.isEmpty() && start.path() != u"." && !hasWildcard(start.path()))
        dialog.setDirectory(start.absolutePath());
    if (!fileName.isEmpty() && !hasWildcard(start.fileName()))
        dialog.selectFile(start.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Answer{dialog.selectedFiles().constFirst(),
                  static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

bool TOpenDialog::Execute()
{
    const auto answer = run(Mode::Open, Filter, FileName, 1);
    if (!answer)
        return false;
    FileName = answer->fileName;
    return true;
}

bool TSaveDialog::Execute()
{
    const auto answer = run(Mode::Save, Filter, FileName, FilterIndex, Title);
    if (!answer)
        return false;
    FileName = withExtension(answer->fileName, DefaultExt);
    FilterIndex = answer->filterIndex;
    return true;
}

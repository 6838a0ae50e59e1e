#include "FileDialog.h"

#include "AnswerQueue.h"
#include "FileTests.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

struct SeamAnswer {
    bool cancel = false;
    QString fileName;
    int filterIndex = 1;
};

AnswerQueue<SeamAnswer> answers;
int dialogsShown = 0;

QString WithDefaultExtension(const QString& fileName, const QString& defaultExt)
{
    if (defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + u'.' + defaultExt;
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

std::optional<FileDialog::Answer> FileDialog::run(Mode mode, const QString& filter, const QString& fileName,
                                                  int filterIndex, const QString& title)
{
    ++dialogsShown;
    if (const auto answer = answers.take()) {
        if (answer->cancel)
            return std::nullopt;
        return Answer{answer->fileName, answer->filterIndex};
    }

    QFileDialog dialog(QApplication::activeWindow());
    // Qt's own dialog behaves the same on every desktop, which the commands' rules rely on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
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
    FileName = WithDefaultExtension(answer->fileName, DefaultExt);
    FilterIndex = answer->filterIndex;
    return true;
}

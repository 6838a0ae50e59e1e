#include "FileDialog.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

struct SeamAnswer {
    bool cancel = false;
    QString fileName;
    int filterIndex = 1;
};

std::optional<SeamAnswer> nextAnswer;
int shownCount = 0;

bool HasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

QString WithDefaultExtension(const QString& fileName, const QString& defaultExt)
{
    if (defaultExt.isEmpty() || !QFileInfo(fileName).suffix().isEmpty())
        return fileName;
    return fileName + u'.' + defaultExt;
}

} // namespace

void FileDialog::SetNextFileName(const QString& fileName, int filterIndex)
{
    nextAnswer = SeamAnswer{false, fileName, filterIndex};
}

void FileDialog::SetNextCancel()
{
    nextAnswer = SeamAnswer{true, {}, 1};
}

int FileDialog::ShownCount()
{
    return shownCount;
}

void FileDialog::Reset()
{
    nextAnswer.reset();
    shownCount = 0;
}

QStringList FileDialog::NameFilters(const QString& filter)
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

std::optional<FileDialog::Answer> FileDialog::Run(Mode mode, const QString& filter, const QString& fileName,
                                                  int filterIndex)
{
    ++shownCount;
    if (nextAnswer) {
        const SeamAnswer answer = *nextAnswer;
        nextAnswer.reset();
        if (answer.cancel)
            return std::nullopt;
        return Answer{answer.fileName, answer.filterIndex};
    }

    QFileDialog dialog(QApplication::activeWindow());
    // Qt's own dialog behaves the same on every desktop, which the commands' rules rely on.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setOption(QFileDialog::DontConfirmOverwrite);
    dialog.setAcceptMode(mode == Mode::Open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    const QStringList filters = NameFilters(filter);
    dialog.setNameFilters(filters);
    if (filterIndex >= 1 && filterIndex <= filters.size())
        dialog.selectNameFilter(filters[filterIndex - 1]);
    // A name of wildcards only says which files to list; a real name is where the dialog starts.
    const QFileInfo start(fileName);
    if (!fileName.isEmpty() && start.path() != u"." && !HasWildcard(start.path()))
        dialog.setDirectory(start.absolutePath());
    if (!fileName.isEmpty() && !HasWildcard(start.fileName()))
        dialog.selectFile(start.fileName());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Answer{dialog.selectedFiles().constFirst(),
                  static_cast<int>(filters.indexOf(dialog.selectedNameFilter())) + 1};
}

bool TOpenDialog::Execute()
{
    const auto answer = Run(Mode::Open, Filter, FileName, 1);
    if (!answer)
        return false;
    FileName = answer->fileName;
    return true;
}

bool TSaveDialog::Execute()
{
    const auto answer = Run(Mode::Save, Filter, FileName, FilterIndex);
    if (!answer)
        return false;
    FileName = WithDefaultExtension(answer->fileName, DefaultExt);
    FilterIndex = answer->filterIndex;
    return true;
}

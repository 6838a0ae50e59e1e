#include "NameCompletion.h"

#include <QCompleter>
#include <QFileSystemModel>
#include <QLineEdit>

namespace {
constexpr int ShownEntries = 50;
}

void completeFileNames(QLineEdit& field)
{
    auto* completer = new QCompleter(&field);
    auto* files = new QFileSystemModel(completer);
    files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    files->setRootPath(QString());
    completer->setModel(files);
    completer->setCaseSensitivity(Qt::CaseSensitive);
    completer->setMaxVisibleItems(ShownEntries);
    field.setCompleter(completer);
}

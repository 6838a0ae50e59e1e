#include "NameCompletion.h"

#include <QAbstractItemView>
#include <QApplication>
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
    // The list is a window of its own that takes the keys while it is open: when the focus moves
    // on (Ctrl+F to the find field, a click elsewhere), it must close, or the next key typed
    // would still land in the name.
    QObject::connect(qApp, &QApplication::focusChanged, completer,
                     [completer, &field](QWidget* old, QWidget*) {
                         if (old == &field)
                             completer->popup()->hide();
                     });
}

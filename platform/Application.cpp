#include "Application.h"

#include "MessageBox.h"

#include <QFileInfo>
#include <QFont>
#include <QIcon>

#include <stdexcept>

Application::Application(int& argc, char** argv) : QApplication(argc, argv)
{
    // The design's faces do not exist here; Liberation Sans keeps their metrics, so captions fit.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("System"), QStringLiteral("Liberation Sans"));
    // Lets the desktop match the windows to the menu entry; every window shows the program icon.
    setDesktopFileName(QStringLiteral("io.github.orvilane.Orvilane"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/orvilane.svg")));
}

QString Application::titleFromProgramFile(const QString& programFile)
{
    const QString name = QFileInfo(programFile).completeBaseName();
    if (name.isEmpty())
        return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

QString Application::title()
{
    return titleFromProgramFile(applicationFilePath());
}

void Application::showException(const std::exception& error)
{
    MessageBox::show(QMessageBox::Critical, title(), QString::fromUtf8(error.what()) + u'.', QMessageBox::Ok);
}

bool Application::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    RunHandler([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

WaitCursor::WaitCursor()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
}

WaitCursor::~WaitCursor()
{
    QApplication::restoreOverrideCursor();
}

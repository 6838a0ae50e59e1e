// The application object: the program's title, font substitutions for the window design's faces,
// and the standard error box every event handler ends in when it fails.
#pragma once

#include <QApplication>
#include <QString>

#include <exception>
#include <utility>

class Application : public QApplication
{
    Q_OBJECT

public:
    Application(int& argc, char** argv);

    // The program file's name without folder and extension, first letter upper case, the rest lower.
    static QString title();
    static QString titleFromProgramFile(const QString& programFile);

    // The standard error box: the title as caption, a stop icon, a single OK, the message and a full stop.
    static void showException(const std::exception& error);

    // The last net for an error that escaped a handler; handlers run through RunHandler instead.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Runs one event handler to its end: an error ends the handler, the objects it had set up restore
// what they guard as the stack unwinds, and the error is shown. Nothing crosses into Qt.
template <typename Handler> void RunHandler(Handler&& handler) noexcept
{
    try {
        std::forward<Handler>(handler)();
    } catch (const std::exception& error) {
        Application::showException(error);
    } catch (...) {
        Application::showException(std::runtime_error("Unexpected error"));
    }
}

// The hourglass for as long as the object lives.
class WaitCursor
{
public:
    WaitCursor();
    ~WaitCursor();
    WaitCursor(const WaitCursor&) = delete;
    WaitCursor& operator=(const WaitCursor&) = delete;
};

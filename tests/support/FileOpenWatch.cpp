/*
 * Collects the names of files opened in one folder from inotify events. The constructor starts the
 * watch, and openedFiles() drains the events queued so far into opened_, which keeps its names
 * from call to call.
 */
#include "FileOpenWatch.h"

#include <QFile>

#include <stdexcept>

#include <sys/inotify.h>
#include <unistd.h>

FileOpenWatch::FileOpenWatch(const QString& folder) : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
{
    if (fd_ < 0 || ::inotify_add_watch(fd_, QFile::encodeName(folder).constData(), IN_OPEN) < 0) {
        // The destructor does not run when a constructor throws, so the descriptor is closed here.
        if (fd_ >= 0)
            ::close(fd_);
        throw std::runtime_error("cannot watch " + folder.toStdString());
    }
}

FileOpenWatch::~FileOpenWatch()
{
    ::close(fd_);
}

QStringList FileOpenWatch::openedFiles()
{
    alignas(inotify_event) char buffer[4096];
    // The descriptor is non-blocking, so read fails instead of waiting once the queue is empty,
    // and the loop ends.
    for (ssize_t size; (size = ::read(fd_, buffer, sizeof buffer)) > 0;) {
        for (ssize_t at = 0; at < size;) {
            const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
            // Events without a name are the folder's own (the listing opens it); IN_ISDIR marks subfolders.
            if (event->len > 0 && !(event->mask & IN_ISDIR)) {
                const QString name = QFile::decodeName(event->name);
                if (!opened_.contains(name))
                    opened_ << name;
            }
            // Events vary in length: a fixed header, then len bytes of name.
            at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
        }
    }
    return opened_;
}

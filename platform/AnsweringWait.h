// Work too long for the window's thread, done on a thread of its own while the window goes on
// painting, laying out and answering the system. Input waits until the work has ended, as under
// the wait cursor, so that no click or key meets the work half done and nothing runs twice.
#pragma once

#include "Application.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QMetaObject>
#include <QString>

#include <future>
#include <type_traits>
#include <utility>

namespace answeringWait {

// Files up to this size are read in the handler itself: reading them takes less than a frame.
constexpr qint64 ShortFileBytes = 1024 * 1024;

inline bool isLongFile(const QString& fileName)
{
    const QFileInfo file(fileName);
    return file.isFile() && file.size() > ShortFileBytes;
}

} // namespace answeringWait

// Runs work and returns what it returns; what it throws is thrown here. work must not touch the
// window's objects: it runs on another thread while they paint.
template <typename Work> std::invoke_result_t<Work&> waitAnswering(Work work)
{
    const WaitCursor wait;
    QEventLoop loop;
    auto done = std::async(std::launch::async, [&] {
        // Posted, not called: the loop may not have started yet, and it must end in its own thread.
        struct QuitWhenDone {
            QEventLoop& loop;
            ~QuitWhenDone() { QMetaObject::invokeMethod(&loop, &QEventLoop::quit, Qt::QueuedConnection); }
        } quit{loop};
        return work();
    });
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return done.get();
}

// The same for work on a file; on a file of up to ShortFileBytes it runs in the calling thread, as
// any quick handler does.
template <typename Work> std::invoke_result_t<Work&> waitAnswering(const QString& fileName, Work work)
{
    if (!answeringWait::isLongFile(fileName)) {
        const WaitCursor wait;
        return work();
    }
    return waitAnswering(std::move(work));
}

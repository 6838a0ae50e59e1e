#include "AnsweringWait.h"

#include "TestFiles.h"

#include <QThread>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>

namespace {

// A file just over the size read in the handler itself.
std::string longFile(const TempDir& dir)
{
    const std::string name = dir.file("long.html");
    writeFile(name, std::string(answeringWait::ShortFileBytes + 1, ' '));
    return name;
}

// The work waits for a timer of the window's thread: were events not handled while it runs, it
// would wait for good.
TEST(AnsweringWaitTest, TheWindowsThreadHandlesEventsWhileALongFileIsWorkedOn)
{
    const TempDir dir;
    std::atomic<bool> ticked = false;
    QTimer::singleShot(0, [&] { ticked = true; });
    QThread* workedOn = nullptr;
    const int result = waitAnswering(QString::fromStdString(longFile(dir)), [&] {
        workedOn = QThread::currentThread();
        while (!ticked)
            QThread::msleep(1);
        return 42;
    });
    EXPECT_EQ(result, 42);
    EXPECT_NE(workedOn, QThread::currentThread());
}

TEST(AnsweringWaitTest, AShortOrMissingFileIsWorkedOnInTheHandler)
{
    const TempDir dir;
    const std::string shortFile = dir.file("short.html");
    writeFile(shortFile, "<DL><p>\n");
    for (const std::string& name : {shortFile, dir.file("missing.html")}) {
        QThread* workedOn = nullptr;
        waitAnswering(QString::fromStdString(name), [&] { workedOn = QThread::currentThread(); });
        EXPECT_EQ(workedOn, QThread::currentThread()) << name;
    }
}

TEST(AnsweringWaitTest, WhatTheWorkThrowsReachesTheHandler)
{
    const TempDir dir;
    const QString name = QString::fromStdString(longFile(dir));
    EXPECT_THROW(waitAnswering(name, []() -> int { throw std::runtime_error("unreadable"); }),
                 std::runtime_error);
}

} // namespace

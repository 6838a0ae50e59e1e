// Fails the running test and closes any modal window left open longer than the deadline, so that a dialog
// nobody answers ends its test with a message instead of hanging it until CTest's timeout.
#pragma once

#include <QDeadlineTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>

class ModalWatchdog
{
public:
    explicit ModalWatchdog(std::chrono::milliseconds deadline);
    ModalWatchdog(const ModalWatchdog&) = delete;
    ModalWatchdog& operator=(const ModalWatchdog&) = delete;

private:
    void check();

    std::chrono::milliseconds deadline_;
    QTimer timer_;
    QPointer<QWidget> watched_;
    QDeadlineTimer expiry_;
};

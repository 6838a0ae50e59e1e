/*
 * A timer compares the active modal widget with the last one seen: a change starts a new deadline,
 * and a window that outlasts its deadline fails the test and is closed.
 */
#include "ModalWatchdog.h"

#include <QApplication>
#include <QDialog>

#include <gtest/gtest.h>

ModalWatchdog::ModalWatchdog(std::chrono::milliseconds deadline) : deadline_(deadline)
{
    // Runs inside every event loop, a modal window's own included.
    QObject::connect(&timer_, &QTimer::timeout, [this] { check(); });
    timer_.start(100);
}

void ModalWatchdog::check()
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != watched_) {
        watched_ = modal;
        expiry_ = QDeadlineTimer(deadline_);
        return;
    }
    if (!modal || !expiry_.hasExpired())
        return;
    ADD_FAILURE() << "a modal " << modal->metaObject()->className() << " \""
                  << modal->windowTitle().toStdString() << "\" stayed open "
                  << std::chrono::duration_cast<std::chrono::seconds>(deadline_).count()
                  << " s with nobody to answer it: queue its answer in the seam";
    // Forgotten before it is closed, so a window that stays up anyway counts as new and gets a
    // whole deadline again.
    watched_ = nullptr;
    if (auto* dialog = qobject_cast<QDialog*>(modal))
        dialog->reject();
    else
        modal->close();
}

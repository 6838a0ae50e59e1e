// Answers Qt's real modal windows of one kind while it lives, as a person would, for the few tests that
// must see the real dialog rather than answer its seam in advance. Each window that comes up is handed to
// the answer once; one the answer leaves open is closed by the test main's watchdog, failing the test.
#pragma once

#include <QApplication>
#include <QPointer>
#include <QTimer>

#include <functional>
#include <utility>

template <typename Window> class ModalAnswerer
{
public:
    explicit ModalAnswerer(std::function<void(Window&)> answer) : answer_(std::move(answer))
    {
        // A modal window runs its own event loop, so it is looked for from a timer rather than waited on.
        QObject::connect(&timer_, &QTimer::timeout, [this] { answerShownWindow(); });
        timer_.start(10);
    }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    int answeredCount() const { return answered_; }

private:
    void answerShownWindow()
    {
        auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
        if (!window || window == last_)
            return;
        last_ = window;
        ++answered_;
        answer_(*window);
    }

    std::function<void(Window&)> answer_;
    QTimer timer_;
    QPointer<Window> last_;
    int answered_ = 0;
};

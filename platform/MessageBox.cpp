/*
 * Shows modal message boxes, or returns answers queued beforehand without opening one; the queue,
 * the latest box and the count are shared by all callers until reset.
 */
#include "MessageBox.h"

#include "AnswerQueue.h"

#include <QApplication>

namespace {

AnswerQueue<QMessageBox::StandardButton> answers;
std::optional<MessageBox::Shown> latestBox;
int boxesShown = 0;

} // namespace

QMessageBox::StandardButton MessageBox::show(QMessageBox::Icon icon, const QString& caption,
                                             const QString& text, QMessageBox::StandardButtons buttons)
{
    // Recorded before an answer is looked for, so a box answered from the queue counts too, and
    // lastShown gives this one while it is still open.
    latestBox = Shown{icon, caption, text, buttons};
    ++boxesShown;
    if (const auto answer = answers.take())
        return *answer;
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::queueAnswer(QMessageBox::StandardButton answer)
{
    answers.push(answer);
}

std::optional<MessageBox::Shown> MessageBox::lastShown()
{
    return latestBox;
}

int MessageBox::shownCount()
{
    return boxesShown;
}

void MessageBox::reset()
{
    answers.clear();
    latestBox.reset();
    boxesShown = 0;
}

#include "MessageBox.h"

#include <QApplication>

namespace {

std::optional<QMessageBox::StandardButton> nextAnswer;
std::optional<MessageBox::Shown> lastShown;
int shownCount = 0;

} // namespace

QMessageBox::StandardButton MessageBox::Show(QMessageBox::Icon icon, const QString& caption,
                                             const QString& text, QMessageBox::StandardButtons buttons)
{
    lastShown = Shown{icon, caption, text, buttons};
    ++shownCount;
    if (nextAnswer) {
        const auto answer = *nextAnswer;
        nextAnswer.reset();
        return answer;
    }
    QMessageBox box(icon, caption, text, buttons, QApplication::activeWindow());
    return static_cast<QMessageBox::StandardButton>(box.exec());
}

void MessageBox::SetNextAnswer(QMessageBox::StandardButton answer)
{
    nextAnswer = answer;
}

std::optional<MessageBox::Shown> MessageBox::LastShown()
{
    return lastShown;
}

int MessageBox::ShownCount()
{
    return shownCount;
}

void MessageBox::Reset()
{
    nextAnswer.reset();
    lastShown.reset();
    shownCount = 0;
}

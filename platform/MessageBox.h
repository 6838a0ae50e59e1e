// Modal message boxes, with a seam through which a test answers them in advance and reads back
// what would have been shown.
#pragma once

#include <QMessageBox>
#include <QString>

#include <optional>

class MessageBox
{
public:
    struct Shown {
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString caption;
        QString text;
        QMessageBox::StandardButtons buttons;
    };

    // Shows the box modally and returns the button chosen; Escape or closing the box gives the
    // escape button Qt picks for the set (No of Yes/No, OK of a single OK).
    static QMessageBox::StandardButton show(QMessageBox::Icon icon, const QString& caption,
                                            const QString& text, QMessageBox::StandardButtons buttons);

    // Test seam: the next Show without an earlier answer waiting returns this one and shows nothing.
    static void queueAnswer(QMessageBox::StandardButton answer);
    // The latest box shown (or answered through the seam) since the last reset.
    static std::optional<Shown> lastShown();
    static int shownCount();
    // No answer waiting, nothing shown.
    static void reset();
};

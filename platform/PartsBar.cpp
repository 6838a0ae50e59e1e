/*
 * Builds the strip and sets its label and buttons from the part on view. A click only emits a
 * signal: the place shown changes when the owner calls showPlace.
 */
#include "PartsBar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

PartsBar::PartsBar(QWidget* parent)
    : QWidget(parent), place_(new QLabel(this)), previous_(new QToolButton(this)),
      next_(new QToolButton(this))
{
    setObjectName(QStringLiteral("partsBar"));
    setAutoFillBackground(true);
    place_->setObjectName(QStringLiteral("partPlace"));
    previous_->setObjectName(QStringLiteral("previousPart"));
    previous_->setText(QStringLiteral("Previous Part"));
    previous_->setToolTip(QStringLiteral("Previous part (Ctrl+Page Up)"));
    next_->setObjectName(QStringLiteral("nextPart"));
    next_->setText(QStringLiteral("Next Part"));
    next_->setToolTip(QStringLiteral("Next part (Ctrl+Page Down)"));
    // The buttons take no focus: Tab goes on through the window, and the keys work from the view.
    previous_->setFocusPolicy(Qt::NoFocus);
    next_->setFocusPolicy(Qt::NoFocus);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 1, 4, 1);
    layout->addWidget(place_);
    // The stretch takes the spare width, keeping the label at one end and the buttons at the
    // other.
    layout->addStretch();
    layout->addWidget(previous_);
    layout->addWidget(next_);
    connect(previous_, &QToolButton::clicked, this, &PartsBar::previousPart);
    connect(next_, &QToolButton::clicked, this, &PartsBar::nextPart);
    // Stays hidden until showPlace is given more than one part.
    hide();
}

void PartsBar::showPlace(int index, int count)
{
    // The index counts from 0 and the label from 1: index 0 of 3 reads "Part 1 of 3", with
    // previous disabled and next enabled, since 0 + 1 < 3.
    place_->setText(
        QStringLiteral("Part %1 of %2 (the text is too long to show whole)").arg(index + 1).arg(count));
    previous_->setEnabled(index > 0);
    next_->setEnabled(index + 1 < count);
    setVisible(count > 1);
}

// The strip under the HTML view that shows which part of a long text is on view, with buttons
// to the part before and the part after. Hidden while the text is shown whole.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

class PartsBar : public QWidget
{
    Q_OBJECT

public:
    explicit PartsBar(QWidget* parent = nullptr);

    // Shows part index (from 0) of count; one part hides the strip.
    void showPlace(int index, int count);

signals:
    void previousPart();
    void nextPart();

private:
    QLabel* place_;
    QToolButton* previous_;
    QToolButton* next_;
};

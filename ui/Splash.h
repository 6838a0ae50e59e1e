// The About window: the program's name, version, what it does and where to reach its author.
#pragma once

#include <QDialog>

#include "ui_Splash.h"

// Built from its form for a single showing; the controls are members under the form's names.
class TFM_Splash : public QDialog, public Ui::TFM_Splash
{
    Q_OBJECT

public:
    TFM_Splash();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void fitDescription();
};

// The About window while ShowAboutWindow shows it, nullptr at every other time.
extern TFM_Splash* FM_Splash;

// Shows a fresh About window modally over the whole application and releases it when it closes.
void ShowAboutWindow();

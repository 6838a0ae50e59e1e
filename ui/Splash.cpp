#include "Splash.h"

#include "FontFitting.h"
#include "OrvilaneVersion.h"
#include "WindowPlacement.h"

#include <QStyle>

TFM_Splash* FM_Splash = nullptr;

namespace {

// Where the author can be reached: settings of the build, so the program text itself names nobody.
const QString AuthorEmail = QStringLiteral(ORVILANE_AUTHOR_EMAIL);
const QString HomePage = QStringLiteral(ORVILANE_HOME_PAGE);

} // namespace

TFM_Splash::TFM_Splash()
{
    setupUi(this);
    // A fixed dialog frame whose title bar offers nothing but Close.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(size());
    setWindowModality(Qt::ApplicationModal);
    Version->setText(Version->text() + QLatin1String(OrvilaneVersion));
    LB_Email->setText(LB_Email->text() + AuthorEmail);
    Label1->setText(Label1->text() + HomePage);
    BT_OK->setIcon(style()->standardIcon(QStyle::SP_DialogOkButton));
    fitDescription();
    centreOnScreen(*this);
}

void TFM_Splash::fitDescription()
{
    // The face standing in for the design's is wider: at the designed size some of the designed
    // lines would wrap a lone word onto a line of its own.
    const qreal width = Memo1->contentsRect().width() - 2 * Memo1->document()->documentMargin();
    Memo1->setFont(largestFittingFont(Memo1->font(), Memo1->toPlainText().split(u'\n'), width));
}

void TFM_Splash::showEvent(QShowEvent* event)
{
    // Again now that the window exists and its frame is known, so the frame, not only the client, is centred.
    centreOnScreen(*this);
    QDialog::showEvent(event);
}

void ShowAboutWindow()
{
    FM_Splash = new TFM_Splash();
    FM_Splash->BT_OK->setVisible(true);
    FM_Splash->exec();
    // Released once the event that ended the loop has been handled, as the window may still be in it.
    FM_Splash->deleteLater();
    FM_Splash = nullptr;
}

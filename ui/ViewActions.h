// The commands of the view's context menu, with their keys: Copy, Copy Link Address (over a
// link), Select All, Find..., Copy as Markdown and Export.... Find, Copy as Markdown and Export
// also answer their keys wherever the focus is in the window.
#pragma once

#include <QObject>

class QAction;
class QMenu;
class QPoint;
class TFM_Orvilane;
class THTMLViewer;

class ViewActions : public QObject
{
    Q_OBJECT

public:
    // Copy as Markdown and Export are on while the window has a current file.
    ViewActions(THTMLViewer& view, TFM_Orvilane& window);

    // Fills the menu for a point of the view's viewport.
    void fillMenu(QMenu& menu, const QPoint& at);

    QAction* const copy;
    QAction* const selectAll;
    QAction* const find;
    QAction* const copyAsMarkdown;
    QAction* const exportFile;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateEnabled();
    void showMenu(const QPoint& at);

    THTMLViewer& view_;
    const TFM_Orvilane& window_;
};

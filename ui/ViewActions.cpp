/*
 * Keeps one set of actions for the whole life of the window and builds a new menu around them at
 * each right click. One method decides which actions are enabled; it runs once at construction,
 * again whenever the selection, the document or the current file changes, and before a menu is
 * filled. Key presses take another path: an event filter on the window's controls holds back the
 * override that would let a focused control keep a key belonging to an enabled window command.
 */
#include "ViewActions.h"

#include "Mainfrm.h"
#include "THTMLViewer.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QTextDocument>
#include <QUrl>

namespace {

QAction* command(QObject* parent, const char* name, const QString& text, const QKeySequence& key)
{
    auto* action = new QAction(text, parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setShortcut(key);
    return action;
}

} // namespace

ViewActions::ViewActions(THTMLViewer& view, TFM_Orvilane& window)
    : QObject(&window),
      copy(command(this, "AC_Copy", QStringLiteral("&Copy"), QKeySequence(Qt::CTRL | Qt::Key_C))),
      selectAll(
          command(this, "AC_SelectAll", QStringLiteral("Select &All"), QKeySequence(Qt::CTRL | Qt::Key_A))),
      find(command(this, "AC_Find", QStringLiteral("&Find\u2026"), QKeySequence(Qt::CTRL | Qt::Key_F))),
      copyAsMarkdown(command(this, "AC_CopyAsMarkdown", QStringLiteral("Copy as &Markdown"),
                             QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C))),
      exportFile(
          command(this, "AC_Export", QStringLiteral("&Export\u2026"), QKeySequence(Qt::CTRL | Qt::Key_E))),
      view_(view), window_(window)
{
    // The view answers Ctrl+C and Ctrl+A itself where it has the focus, and the name field
    // keeps them for its own text; the menu only shows them.
    copy->setShortcutContext(Qt::WidgetShortcut);
    selectAll->setShortcutContext(Qt::WidgetShortcut);
    window.addActions({find, copyAsMarkdown, exportFile});
    // Covers the controls that exist by now, nested ones included; one created later would not be
    // filtered.
    for (QWidget* control : window.findChildren<QWidget*>())
        control->installEventFilter(this);

    connect(copy, &QAction::triggered, &view_, &THTMLViewer::copy);
    connect(selectAll, &QAction::triggered, &view_, &THTMLViewer::SelectAll);
    connect(&view_, &THTMLViewer::copyAvailable, this, &ViewActions::updateEnabled);
    connect(&view_, &THTMLViewer::DocumentComplete, this, &ViewActions::updateEnabled);
    connect(&window, &TFM_Orvilane::currentFileChanged, this, &ViewActions::updateEnabled);

    view_.setContextMenuPolicy(Qt::CustomContextMenu);
    connect(&view_, &THTMLViewer::customContextMenuRequested, this, &ViewActions::showMenu);
    // A new QAction starts enabled, so the state is set once before the first signal arrives.
    updateEnabled();
}

bool ViewActions::eventFilter(QObject* watched, QEvent* event)
{
    // On X11 a line edit takes Ctrl+E as "end of line"; the window's own keys come first.
    if (event->type() == QEvent::ShortcutOverride) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // The whole combination must match: Ctrl+Shift+C is caught for copyAsMarkdown, while plain
        // Ctrl+C stays with the focused control. A disabled command is passed over, so its key
        // keeps the control's own meaning.
        for (const QAction* action : {find, copyAsMarkdown, exportFile})
            if (action->isEnabled() && action->shortcut() == pressed)
                return true; // left unaccepted, so the shortcut is run
    }
    return QObject::eventFilter(watched, event);
}

void ViewActions::updateEnabled()
{
    const bool shown = !view_.document()->isEmpty();
    copy->setEnabled(view_.textCursor().hasSelection());
    selectAll->setEnabled(shown);
    find->setEnabled(shown);
    const bool hasFile = !window_.currentFile().isEmpty();
    copyAsMarkdown->setEnabled(shown && hasFile);
    exportFile->setEnabled(shown && hasFile);
}

void ViewActions::fillMenu(QMenu& menu, const QPoint& at)
{
    updateEnabled();
    menu.addAction(copy);
    const QString anchor = view_.anchorAt(at);
    if (!anchor.isEmpty()) {
        const QString link = view_.document()->baseUrl().resolved(QUrl(anchor)).toString();
        // Owned by the menu and gone with it, unlike the shared actions, which belong to this
        // object and outlive each menu.
        QAction* copyLink = menu.addAction(QStringLiteral("Copy &Link Address"), &menu,
                                           [link] { QGuiApplication::clipboard()->setText(link); });
        copyLink->setObjectName(QStringLiteral("AC_CopyLink"));
    }
    menu.addAction(selectAll);
    menu.addSeparator();
    menu.addAction(find);
    menu.addSeparator();
    menu.addAction(copyAsMarkdown);
    menu.addAction(exportFile);
}

void ViewActions::showMenu(const QPoint& at)
{
    QMenu menu(&view_);
    fillMenu(menu, at);
    // Blocks until the menu closes, which lets the menu live on the stack. The point is in
    // viewport coordinates, as anchorAt expects, so the viewport does the mapping.
    menu.exec(view_.viewport()->mapToGlobal(at));
}

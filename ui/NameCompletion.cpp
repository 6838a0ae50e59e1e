#include "NameCompletion.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QApplication>
#include <QCompleter>
#include <QDir>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr int ShownEntries = 50;

QString sharedStart(const QString& a, const QString& b)
{
    qsizetype length = 0;
    while (length < a.size() && length < b.size() && a[length] == b[length])
        ++length;
    return a.left(length);
}

// The widget a click on this point would focus, as Qt chooses it for a click of its own.
void focusAsAClickWould(QWidget* clicked)
{
    for (QWidget* widget = clicked; widget; widget = widget->parentWidget()) {
        if (widget->isEnabled() && (widget->focusPolicy() & Qt::ClickFocus)) {
            widget->setFocus(Qt::MouseFocusReason);
            return;
        }
        if (widget->isWindow())
            return;
    }
}

} // namespace

NameCompletion::NameCompletion(QLineEdit& field)
    : QObject(&field), field_(field), completer_(new QCompleter(this))
{
    auto* files = new QFileSystemModel(completer_);
    files->setIconProvider(&icons_);
    files->setFilter(QDir::AllDirs | QDir::Files | QDir::NoDotAndDotDot | QDir::Drives);
    files->setRootPath(QString());
    completer_->setModel(files);
    completer_->setCaseSensitivity(Qt::CaseSensitive);
    completer_->setMaxVisibleItems(ShownEntries);
    field.setCompleter(completer_);

    QAbstractItemView* popup = completer_->popup();
    // The list is a window of its own, which would take the application's font, not the field's.
    popup->setFont(field.font());
    // Filtered before the completer's own filter, which was installed first.
    popup->installEventFilter(this);
    // Qt may replay a click beside the list itself on some platforms; this class always does.
    popup->setAttribute(Qt::WA_NoMouseReplay);

    // The list is a window of its own that takes the keys while it is open: when the focus moves
    // on (Ctrl+F to the find field, a click elsewhere), it must close, or the next key typed
    // would still land in the name.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget* old, QWidget*) {
        if (old == &field_)
            completer_->popup()->hide();
    });
    // The entries come from a folder read in the background and change after each key, so the
    // check runs once the list is up to date.
    const auto checkLater = [this] {
        QMetaObject::invokeMethod(this, &NameCompletion::closeWhenWhole, Qt::QueuedConnection);
    };
    connect(&field, &QLineEdit::textEdited, this, checkLater);
    QAbstractItemModel* entries = completer_->completionModel();
    connect(entries, &QAbstractItemModel::rowsInserted, this, checkLater);
    connect(entries, &QAbstractItemModel::layoutChanged, this, checkLater);
    connect(entries, &QAbstractItemModel::modelReset, this, checkLater);
}

NameCompletion::~NameCompletion()
{
    // The list's last events, sent while the completer goes, must not reach this half-gone filter;
    // and the model asks the icon provider to the end.
    completer_->popup()->removeEventFilter(this);
    delete completer_;
}

int NameCompletion::entryCount() const
{
    return completer_->completionModel()->rowCount();
}

QString NameCompletion::entryName(int row) const
{
    const auto* entries = qobject_cast<QAbstractProxyModel*>(completer_->completionModel());
    return completer_->pathFromIndex(entries->mapToSource(entries->index(row, 0)));
}

// The row whose name the field shows, or -1. The list's own current row is not kept: the list is
// rebuilt each time the folder's entries change, which would send Down back to the first entry.
int NameCompletion::shownRow() const
{
    const QModelIndex current = completer_->popup()->currentIndex();
    if (current.isValid() && entryName(current.row()) == field_.text())
        return current.row();
    for (int row = 0; row < entryCount(); ++row)
        if (entryName(row) == field_.text())
            return row;
    return -1;
}

void NameCompletion::moveThroughEntries(int step)
{
    const int count = entryCount();
    if (count == 0)
        return;
    const int shown = shownRow();
    const int row = shown < 0 ? (step > 0 ? 0 : count - 1) : (shown + step + count) % count;
    QAbstractItemView* popup = completer_->popup();
    popup->setCurrentIndex(popup->model()->index(row, 0));
    field_.setText(entryName(row));
}

// As a shell does: the field gets what every entry starts with; a single folder gets its separator
// too, so that the next key goes on inside it.
void NameCompletion::completeSharedPart()
{
    const int count = entryCount();
    if (count == 0)
        return;
    QString shared = entryName(0);
    for (int row = 1; row < count; ++row)
        shared = sharedStart(shared, entryName(row));
    if (count == 1 && QFileInfo(shared).isDir() && !shared.endsWith(u'/'))
        shared += u'/';
    if (shared.size() > field_.text().size())
        field_.setText(shared);
    if (count == 1)
        completer_->popup()->hide();
}

// The list would otherwise stay open on the one entry the field already holds, and take the next
// click only to close.
void NameCompletion::closeWhenWhole()
{
    if (completer_->popup()->isVisible() && entryCount() == 1 && entryName(0) == field_.text())
        completer_->popup()->hide();
}

// A click beside the open list closes the list; it is then given to the window under it, as if
// no list had been open.
void NameCompletion::passClickOn(const QMouseEvent& press)
{
    completer_->popup()->hide();
    const QPoint global = press.globalPosition().toPoint();
    QWidget* clicked = QApplication::widgetAt(global);
    if (!clicked || !clicked->window()->windowHandle())
        return;
    QWindow* window = clicked->window()->windowHandle();
    const QPointF local = window->mapFromGlobal(global);
    focusAsAClickWould(clicked);
    QMouseEvent again(QEvent::MouseButtonPress, local, local, press.globalPosition(), press.button(),
                      press.buttons(), press.modifiers(), press.pointingDevice());
    QCoreApplication::sendEvent(window, &again);
}

bool NameCompletion::eventFilter(QObject* watched, QEvent* event)
{
    QAbstractItemView* popup = completer_->popup();
    if (watched != popup)
        return false;
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (key->key()) {
        case Qt::Key_Down:
            moveThroughEntries(1);
            return true;
        case Qt::Key_Up:
            moveThroughEntries(-1);
            return true;
        case Qt::Key_Tab:
            completeSharedPart();
            return true;
        default:
            return false;
        }
    }
    if (event->type() == QEvent::MouseButtonPress) {
        const auto* press = static_cast<QMouseEvent*>(event);
        if (!popup->rect().contains(popup->mapFromGlobal(press->globalPosition().toPoint()))) {
            passClickOn(*press);
            return true;
        }
    }
    return false;
}

void completeFileNames(QLineEdit& field)
{
    new NameCompletion(field);
}

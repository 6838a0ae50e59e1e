#include "FileDrop.h"

#include "BookmarkFileKind.h"
#include "ShownSource.h"

#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>
#include <QUrl>
#include <QWidget>

namespace {

// A file that cannot be read is handed on, so that the view says why, as it does for Browse. A
// browser's own store, a backup, XBEL or a service's export is shown in its netscape form.
bool holdsNoDocument(const QString& fileName)
{
    try {
        return !ShownSource::isOtherSource(fileName) &&
               bookmarkFileKind(QFile::encodeName(fileName).toStdString()) == BookmarkFileKind::Other;
    } catch (const std::exception&) {
        return false;
    }
}

} // namespace

FileDrop::FileDrop(QWidget& window) : QObject(&window)
{
    window.setAcceptDrops(true);
    window.installEventFilter(this);
    // Controls that take drops themselves (the name field would paste the URL as text, the view
    // would refuse) are watched too.
    for (QWidget* control : window.findChildren<QWidget*>())
        control->installEventFilter(this);
}

std::optional<QString> FileDrop::droppedFile(const QMimeData& data)
{
    if (!data.hasUrls() || data.urls().isEmpty())
        return std::nullopt;
    const QUrl first = data.urls().constFirst();
    if (!first.isLocalFile())
        return std::nullopt;
    const QString fileName = first.toLocalFile();
    if (fileName.isEmpty() || QFileInfo(fileName).isDir())
        return std::nullopt;
    return fileName;
}

bool FileDrop::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto* drag = static_cast<QDragMoveEvent*>(event);
        if (droppedFile(*drag->mimeData()))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        const auto fileName = droppedFile(*drop->mimeData());
        if (!fileName) {
            drop->ignore();
            return true;
        }
        if (holdsNoDocument(*fileName)) {
            drop->ignore();
            QTimer::singleShot(0, this, [this, name = *fileName] { emit fileRefused(name); });
            return true;
        }
        drop->acceptProposedAction();
        QTimer::singleShot(0, this, [this, name = *fileName] { emit fileDropped(name); });
        return true;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

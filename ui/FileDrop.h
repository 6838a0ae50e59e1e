// Takes a file dropped anywhere on a window, its controls included: the first dropped URL, when
// it names a local file that is no folder, is handed on; anything else is refused while it is
// dragged, so the drop cursor says so. A dropped file that is no bookmark source the window
// shows (a spreadsheet, a program) and no HTML is refused when it is dropped, and said so, rather
// than shown as garbage; HTML of any other kind is handed on as Browse would show it.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QMimeData;
class QWidget;

class FileDrop : public QObject
{
    Q_OBJECT

public:
    // Watches the window and every control it holds now.
    explicit FileDrop(QWidget& window);

    // The file a drop of this data would hand on.
    static std::optional<QString> droppedFile(const QMimeData& data);

signals:
    // Sent after the drop has ended, so that whatever the receiver shows is no part of it.
    void fileDropped(const QString& fileName);
    // Sent the same way for a dropped file that is refused for what it holds.
    void fileRefused(const QString& fileName);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

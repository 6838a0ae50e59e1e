// Icons and type names for listings of the file system (the name field's completion, the file
// dialogs), told from a file's status alone. Qt's own providers find a file's type by reading its
// first bytes on the window's thread, which blocks for good on a file such as /proc/kmsg.
#pragma once

#include <QFileIconProvider>
#include <QIcon>

class ListingIconProvider : public QFileIconProvider
{
public:
    // Takes the style's icons once, on the window's thread.
    ListingIconProvider();

    using QFileIconProvider::icon;
    QIcon icon(const QFileInfo& info) const override;
    QString type(const QFileInfo& info) const override;

private:
    QIcon folder_;
    QIcon file_;
};

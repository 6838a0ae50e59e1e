#include "ListingIconProvider.h"

#include <QFileInfo>

ListingIconProvider::ListingIconProvider()
    : folder_(QFileIconProvider::icon(Folder)), file_(QFileIconProvider::icon(File))
{
    // A folder's own icon would be read from a file inside it.
    setOptions(DontUseCustomDirectoryIcons);
}

QIcon ListingIconProvider::icon(const QFileInfo& info) const
{
    return info.isDir() ? folder_ : file_;
}

QString ListingIconProvider::type(const QFileInfo& info) const
{
    if (info.isDir())
        return QStringLiteral("Folder");
    const QString suffix = info.suffix();
    return suffix.isEmpty() ? QStringLiteral("File") : suffix.toUpper() + QStringLiteral(" File");
}

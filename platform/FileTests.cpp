/*
 * Asks the file system whether a name leads to an ordinary file, first taking the name literally
 * and then, when its last part holds a wildcard, testing the entries of its folder that match.
 */
#include "FileTests.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

bool anyOrdinaryFileMatches(const QString& pattern)
{
    const QFileInfo info(pattern);
    const QString folder = info.path();
    if (hasWildcard(folder))
        return false;
    // Without QDir::Hidden dot-names stay unmatched; without QDir::System FIFOs, sockets and devices do.
    const QDir dir(folder, info.fileName(), QDir::NoSort, QDir::Files);
    const QStringList matches = dir.entryList();
    for (const QString& match : matches)
        if (isOrdinaryFile(dir.filePath(match)))
            return true;
    return false;
}

} // namespace

bool hasWildcard(const QString& text)
{
    return text.contains(u'*') || text.contains(u'?');
}

bool isOrdinaryFile(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    struct stat status {
    };
    // stat() follows links, so a link to a folder and a link whose target is gone both give false.
    return ::stat(QFile::encodeName(fileName).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool fileExists(const QString& fileName)
{
    if (fileName.isEmpty())
        return false;
    // The literal test comes first, so a file really named "a?.htm" is found under its own name.
    if (isOrdinaryFile(fileName))
        return true;
    return hasWildcard(QFileInfo(fileName).fileName()) && anyOrdinaryFileMatches(fileName);
}

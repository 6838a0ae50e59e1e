/*
 * Sorts a clicked link by tests whose order matters: a bare anchor, then an outside scheme, then a
 * local HTML file found by resolving the link against the base URL.
 */
#include "LinkPolicy.h"

#include "FileTests.h"

#include <QFileInfo>

LinkPolicy::Decision LinkPolicy::decide(const QUrl& link, const QUrl& baseUrl)
{
    // Tested before resolving, because "#top" would take on the base URL's path and look like a
    // file to load.
    if (link.scheme().isEmpty() && link.path().isEmpty() && link.hasFragment())
        return {Action::ScrollToAnchor, link.fragment()};
    if (isOutsideLink(link))
        return {Action::OpenOutside, {}};
    const QUrl target = baseUrl.resolved(link);
    // javascript:, place:, data: and relative links of a document with no folder go nowhere.
    if (!target.isLocalFile())
        return {};
    const QString path = target.toLocalFile();
    // The path is taken literally, so a "*" in it is not matched as a pattern.
    if (!isOrdinaryFile(path) || !isHtmlFileName(path))
        return {};
    return {Action::LoadFile, target.hasFragment() ? path + u'#' + target.fragment() : path};
}

bool LinkPolicy::isOutsideLink(const QUrl& link)
{
    const QString scheme = link.scheme().toLower();
    return scheme == u"http" || scheme == u"https" || scheme == u"ftp" || scheme == u"mailto";
}

bool LinkPolicy::isHtmlFileName(const QString& fileName)
{
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    return suffix == u"htm" || suffix == u"html" || suffix == u"shtml" || suffix == u"xhtml";
}

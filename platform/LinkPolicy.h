// What a click on a link in the HTML view does: scroll to an anchor, hand the link to the
// desktop's browser or mail program, load a local HTML file into the view, or nothing at all.
#pragma once

#include <QString>
#include <QUrl>

class LinkPolicy
{
public:
    enum class Action { Ignore, ScrollToAnchor, OpenOutside, LoadFile };

    struct Decision {
        Action action = Action::Ignore;
        // The anchor to scroll to, or the file to load (with "#anchor" when the link has one).
        QString target;
    };

    // Looks at the file system for a local target: only an ordinary file with an HTML suffix loads.
    static Decision decide(const QUrl& link, const QUrl& baseUrl);

private:
    static bool isOutsideLink(const QUrl& link);
    static bool isHtmlFileName(const QString& fileName);
};

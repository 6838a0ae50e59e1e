/*
 * Checks the URLs of a tree, then applies the result to it. The summary is made first, while the
 * tree is unchanged; moved URLs are written next, and dead bookmarks are dropped last.
 */
#include "TreeLinkCheck.h"

#include "CheckProgress.h"
#include "CheckedTree.h"
#include "ConverterError.h"
#include "LinkChecker.h"
#include "SignalStop.h"

#include <unistd.h>

#include <memory>

TreeLinkCheck checkTreeLinks(BookmarkTree& tree, const ConvertOptions& options)
{
    LinkChecker checker(options.linkCheck);
    // Only a person watching a terminal wants the line; a log or a pipe gets nothing until the end.
    std::unique_ptr<CheckProgress> progress;
    if (::isatty(STDERR_FILENO)) {
        progress = std::make_unique<CheckProgress>(STDERR_FILENO);
        checker.onProgress([&progress](const LinkChecker::Progress& counts) { progress->show(counts); });
    }
    TreeLinkCheck checked;
    {
        SignalStop signals;
        checker.stopWhen(signals.flag());
        checked.report = checker.check(bookmarkUrls(tree));
        // The progress object goes before the signal is raised again, as that may end the process
        // without running destructors.
        progress.reset();
        signals.raiseCaught();
        // Reached after a stop only if the raised signal let the program go on. Throwing keeps a
        // partial report from changing the tree.
        if (checker.stopped())
            throw ConverterError("link check interrupted");
    }
    checked.summary = describeLinkChecks(tree, checked.report);
    if (options.updateMoved)
        updateMovedUrls(tree, checked.report);
    if (options.dropDead)
        dropDeadBookmarks(tree, checked.report);
    return checked;
}

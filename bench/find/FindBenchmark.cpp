// A keystroke in the find bar on the largest document the window holds: the 16,368-line browser
// export converted by Convert Now in the real main window on the offscreen platform. Each step
// types one more character of a title (or takes one away), and the time runs from the change of
// the field to the view and the bar repainted with the new marks and count. The first keystroke
// on a new document, which also takes the document's text, is given apart, and so is one typed at
// once after Convert Now, before the view's background layout has ended.
//
//   find_bench [rounds]   prints the figures (3 rounds of typing by default)

#include "Application.h"
#include "BrowserExport.h"
#include "FindBar.h"
#include "LayoutPacer.h"
#include "Mainfrm.h"
#include "THTMLViewer.h"

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int ExportLines = 16368;
constexpr double GoalMs = 50;

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// One keystroke: the field's text changes, and the view and the bar show the outcome.
double Keystroke(FindBar& bar, THTMLViewer& view, const QString& text)
{
    QElapsedTimer clock;
    clock.start();
    bar.field()->setText(text);
    view.viewport()->repaint();
    bar.repaint();
    return clock.nsecsElapsed() / 1e6;
}

constexpr int SettleBoundMs = 60000;

int Fail(const char* message)
{
    std::fprintf(stderr, "find_bench: %s\n", message);
    return 1;
}

// Until the view has neither a build in the background nor a layout being paced: the state a user who
// reaches for the keys meets. False when that takes longer than any layout should.
bool WaitUntilSettled(THTMLViewer& view)
{
    const auto* pacer = view.findChild<LayoutPacer*>();
    return pacer && QTest::qWaitFor([&] { return !view.IsLoadingInBackground() && !pacer->isPacing(); },
                                    SettleBoundMs);
}

} // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    Application app(argc, argv);
    QTemporaryDir dir;
    if (!dir.isValid())
        return Fail("no temporary folder");
    const std::string file = dir.filePath(QStringLiteral("browser-export.html")).toStdString();
    writeBrowserExport(file);

    QElapsedTimer yardstick;
    yardstick.start();
    if (countLineEnds(file) != ExportLines)
        return Fail("the export has not the expected lines");
    const double yardstickMs = yardstick.nsecsElapsed() / 1e6;

    TFM_Orvilane window;
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return Fail("the window was not shown");
    auto* view = window.findChild<THTMLViewer*>(QStringLiteral("HTMLViewer"));
    auto* bar = window.findChild<FindBar*>(QStringLiteral("FindBar"));
    window.findChild<QLineEdit*>(QStringLiteral("ED_HTMLFile"))->setText(QString::fromStdString(file));
    window.findChild<QAbstractButton*>(QStringLiteral("BT_Convert"))->click();
    view->FinishLoading();
    if (window.ConvertedLines()->size() != ExportLines)
        return Fail("Convert Now did not give the whole document");
    // At once after Convert Now, the match far down also has the view lay out the document up
    // to it, if its background layout has not got there yet.
    const QString title = QStringLiteral("article 12345 on something");
    bar->openBar();
    const double atOnceMs = Keystroke(*bar, *view, title);
    const bool foundAtOnce = bar->matchCount() == 1;
    // The match is selected once the background layout reaches it, the window handling events
    // all the while.
    QElapsedTimer untilSelected;
    untilSelected.start();
    if (!QTest::qWaitFor(
            [&] { return view->textCursor().selectedText().compare(title, Qt::CaseInsensitive) == 0; },
            10000))
        return Fail("the far match was never selected");
    const double selectedMs = atOnceMs + untilSelected.nsecsElapsed() / 1e6;
    bar->closeBar();
    bar->field()->clear();
    // The background layout ends while the user reaches for the keys.
    if (!WaitUntilSettled(*view))
        return Fail("the view's background layout did not end");

    window.findChild<QAbstractButton*>(QStringLiteral("BT_Convert"))->click();
    view->FinishLoading();
    if (!WaitUntilSettled(*view))
        return Fail("the view's background layout did not end after the second Convert Now");
    bar->openBar();
    const double firstMs = Keystroke(*bar, *view, QStringLiteral("a"));
    const int firstCount = bar->matchCount();

    std::vector<double> steps;
    int titleCount = -1;
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype typed = 1; typed <= title.size(); ++typed)
            steps.push_back(Keystroke(*bar, *view, title.left(typed)));
        titleCount = bar->matchCount();
        for (qsizetype typed = title.size() - 1; typed >= 0; --typed)
            steps.push_back(Keystroke(*bar, *view, title.left(typed)));
    }
    const double notFoundMs = Keystroke(*bar, *view, QStringLiteral("no such title anywhere"));
    const bool notFound = bar->status() == u"Not found";

    if (!foundAtOnce || firstCount <= 0 || titleCount != 1 || !notFound)
        return Fail("the find bar did not count the matches");
    const double medianMs = Median(steps);
    const double longestMs = *std::max_element(steps.begin(), steps.end());
    std::printf("find in the view: %d-line converted browser export, %d keystrokes\n", ExportLines,
                static_cast<int>(steps.size()));
    std::printf("yardstick (read the file, count line ends): %8.2f ms\n", yardstickMs);
    std::printf("keystroke at once after Convert Now, far match:  %8.2f ms\n", atOnceMs);
    std::printf("  ... its match selected and shown after:        %8.2f ms\n", selectedMs);
    std::printf("first keystroke on the document (%6d matches):  %8.2f ms\n", firstCount, firstMs);
    std::printf("keystroke, median:                               %8.2f ms (goal <= %.0f)\n", medianMs,
                GoalMs);
    std::printf("keystroke, longest:                              %8.2f ms (goal <= %.0f)\n", longestMs,
                GoalMs);
    std::printf("keystroke finding nothing:                       %8.2f ms\n", notFoundMs);
    return 0;
}

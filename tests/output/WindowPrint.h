// The window's Print as the output tests press it: the dialog answered in advance, then a wait for the
// end of the job it started, which runs in the background.
#pragma once

#include "DocumentPrinter.h"
#include "TPrintDialog.h"
#include "WindowDriver.h"

#include <QSignalSpy>

// Long enough for the largest job under the sanitizers; a job that hangs fails instead of waiting forever.
constexpr int PrintJobTimeoutMs = 300'000;

inline DocumentPrinter& windowsPrinter(const WindowDriver& driver)
{
    return *driver.find<DocumentPrinter>("DocumentPrinter");
}

// False when the job it started did not end.
[[nodiscard]] inline bool printThroughWindow(const WindowDriver& driver, const TPrintDialog::Answer& answer)
{
    QSignalSpy ended(&windowsPrinter(driver), &DocumentPrinter::finished);
    TPrintDialog::queueAnswer(answer);
    driver.click("BT_Print");
    return !windowsPrinter(driver).isPrinting() || ended.wait(PrintJobTimeoutMs);
}

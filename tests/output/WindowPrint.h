// The window's Print as the output tests press it: the dialog answered in advance, then a wait for the
// end of the job it started, which runs in the background.
#pragma once

#include "DocumentPrinter.h"
#include "WindowDriver.h"

#include <QSignalSpy>

// Long enough for the largest job under the sanitizers; a job that hangs fails instead of waiting forever.
constexpr int PrintJobTimeoutMs = 300'000;

inline DocumentPrinter& WindowsPrinter(const WindowDriver& driver)
{
    return *driver.Find<DocumentPrinter>("DocumentPrinter");
}

// False when the job it started did not end.
[[nodiscard]] inline bool PrintThroughWindow(const WindowDriver& driver, const TPrintDialog::Answer& answer)
{
    QSignalSpy ended(&WindowsPrinter(driver), &DocumentPrinter::finished);
    TPrintDialog::setNextAnswer(answer);
    driver.Click("BT_Print");
    return !WindowsPrinter(driver).isPrinting() || ended.wait(PrintJobTimeoutMs);
}

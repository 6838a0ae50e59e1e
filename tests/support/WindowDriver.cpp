/*
 * Shows the main window, works its controls and reads back what it holds, so that a test can act
 * on it from outside. The constructor returns only once the window is exposed and active, which
 * keyboard input needs. Controls are looked up by name on each call, and a name that is not found
 * throws instead of giving a null pointer.
 */
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

WindowDriver::WindowDriver() : window(std::make_unique<TFM_Orvilane>())
{
    window->show();
    if (!QTest::qWaitForWindowExposed(window.get()))
        throw std::runtime_error("the main window did not appear");
    // Keys and focus reach only the active window.
    window->activateWindow();
    if (!QTest::qWaitForWindowActive(window.get()))
        throw std::runtime_error("the main window did not become active");
}

THTMLViewer& WindowDriver::view() const
{
    return *find<THTMLViewer>("HTMLViewer");
}

QString WindowDriver::viewText() const
{
    return view().FullDocument().toPlainText();
}

bool WindowDriver::viewHasFocus() const
{
    return window->focusWidget() == &view();
}

void WindowDriver::click(const char* button) const
{
    QTest::mouseClick(find<QAbstractButton>(button), Qt::LeftButton);
}

void WindowDriver::setFileName(const QString& fileName) const
{
    find<QLineEdit>("ED_HTMLFile")->setText(fileName);
}

void WindowDriver::convert(const QString& fileName, int style, bool removeDates) const
{
    setFileName(fileName);
    // Both options are set before the click, which is what starts the conversion.
    find<QComboBox>("CB_Style")->setCurrentIndex(style);
    find<QCheckBox>("CHK_RemoveDate")->setChecked(removeDates);
    click("BT_Convert");
}

std::vector<std::string> WindowDriver::convertedLines() const
{
    return {window->ConvertedLines()->begin(), window->ConvertedLines()->end()};
}

QByteArray WindowDriver::convertedBytes() const
{
    QByteArray bytes;
    // The last line gets its CR LF too: lines a and b give "a\r\nb\r\n", and no lines give an
    // empty array.
    for (const std::string& line : *window->ConvertedLines())
        bytes += QByteArray::fromStdString(line) + "\r\n";
    return bytes;
}

// Drives the real main window as a person would, through its own controls found by their design names.
#pragma once

#include "Mainfrm.h"
#include "QtPrinters.h"
#include "THTMLViewer.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

class WindowDriver
{
public:
    // Shows a new main window and waits until it is on screen and active; throws when it never is.
    WindowDriver();

    // The control of the window's design with this name; throws when there is none.
    template <typename Control> Control* find(const char* name) const
    {
        auto* control = window->findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            throw std::runtime_error(std::string("no control ") + name);
        return control;
    }

    THTMLViewer& view() const;
    QString viewText() const;
    bool viewHasFocus() const;

    void click(const char* button) const;
    void setFileName(const QString& fileName) const;
    // Types the name, picks the style and the date option, and presses Convert Now.
    void convert(const QString& fileName, int style = 0, bool removeDates = false) const;

    std::vector<std::string> convertedLines() const;
    // The converted lines as Save As should write them: each followed by CR LF.
    QByteArray convertedBytes() const;

    std::unique_ptr<TFM_Orvilane> window;
};

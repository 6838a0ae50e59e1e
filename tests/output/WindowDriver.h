// Drives the real main window offscreen for the tests of its output commands: bookmark exports written
// into a temporary folder, conversions through the window's own controls, and the dialog seams put back
// to their resting state around every test.
#pragma once

#include "FileDialog.h"
#include "Mainfrm.h"
#include "MessageBox.h"
#include "THTMLViewer.h"
#include "TPrintDialog.h"

#include <QAbstractButton>
#include <QByteArray>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QString>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <stdexcept>
#include <string>

inline QString WriteTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
    return path;
}

inline QByteArray ReadTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An export in the shape browsers write, every bookmark different, long enough for several pages when
// count is large.
inline QByteArray BookmarkExport(int count)
{
    QByteArray bytes = "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
                       "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
                       "<TITLE>Bookmarks</TITLE>\r\n"
                       "<H1>Bookmarks</H1>\r\n"
                       "<DL><p>\r\n";
    for (int i = 1; i <= count; ++i)
        bytes += QStringLiteral(
                     "    <DT><A HREF=\"https://example.org/%1\" ADD_DATE=\"17000%1\">Bookmark %1</A>\r\n")
                     .arg(i)
                     .toUtf8();
    return bytes + "</DL><p>\r\n";
}

class WindowDriver
{
public:
    WindowDriver() : window(std::make_unique<TFM_Orvilane>())
    {
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            throw std::runtime_error("the main window did not appear");
    }

    template <typename Control> Control* Find(const char* name) const
    {
        auto* control = window->findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            throw std::runtime_error(std::string("no control ") + name);
        return control;
    }
    THTMLViewer& View() const { return *Find<THTMLViewer>("HTMLViewer"); }
    void Click(const char* button) const { QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton); }
    void Convert(const QString& fileName, int style = 0) const
    {
        Find<QLineEdit>("ED_HTMLFile")->setText(fileName);
        Find<QComboBox>("CB_Style")->setCurrentIndex(style);
        Click("BT_Convert");
    }
    // The converted lines as Save As should write them: each followed by CR LF.
    QByteArray ConvertedBytes() const
    {
        QByteArray bytes;
        for (const std::string& line : *window->ConvertedLines())
            bytes += QByteArray::fromStdString(line) + "\r\n";
        return bytes;
    }

    std::unique_ptr<TFM_Orvilane> window;
};

// Every test starts with no answer waiting in any seam and leaves none behind.
class SeamReset
{
public:
    SeamReset() { Reset(); }
    ~SeamReset() { Reset(); }
    SeamReset(const SeamReset&) = delete;
    SeamReset& operator=(const SeamReset&) = delete;

private:
    static void Reset()
    {
        MessageBox::Reset();
        FileDialog::Reset();
        TPrintDialog::resetSeam();
    }
};

// Test failures show texts as text.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// The main window on the offscreen platform for the tests of the view's commands beside the
// design: find, context menu, Copy as Markdown, Export, drops and name completion.
#pragma once

#include "Mainfrm.h"
#include "SeamTest.h"
#include "THTMLViewer.h"
#include "WindowDriver.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <ostream>

// Titles that come back in several cases, among others: "alpha news" is there three times.
inline QByteArray repeatedTitles()
{
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\n"
           "<TITLE>Bookmarks</TITLE>\n"
           "<H1>Bookmarks</H1>\n"
           "<DL><p>\n"
           "    <DT><H3 ADD_DATE=\"1700000000\">News</H3>\n"
           "    <DL><p>\n"
           "        <DT><A HREF=\"http://one.example/\" ADD_DATE=\"1700000001\">Alpha news</A>\n"
           "        <DT><A HREF=\"http://two.example/\" ADD_DATE=\"1700000002\">Beta</A>\n"
           "        <DT><A HREF=\"http://three.example/\" ADD_DATE=\"1700000003\">ALPHA news</A>\n"
           "    </DL><p>\n"
           "    <DT><A HREF=\"http://four.example/\" ADD_DATE=\"1700000004\">Gamma</A>\n"
           "    <DT><A HREF=\"http://five.example/\" ADD_DATE=\"1700000005\">alpha news</A>\n"
           "</DL><p>\n";
}

class FeatureWindowTest : public SeamTest
{
protected:
    void SetUp() override
    {
        SeamTest::SetUp();
        driver = std::make_unique<WindowDriver>();
        window = driver->window.get();
    }
    void TearDown() override
    {
        driver.reset();
        window = nullptr;
    }

    template <typename Control> Control* find(const char* name) { return driver->find<Control>(name); }
    THTMLViewer* view() { return &driver->view(); }
    QLineEdit* nameField() { return find<QLineEdit>("ED_HTMLFile"); }
    void click(const char* button) { driver->click(button); }
    QString writeFile(const QString& name, const QByteArray& bytes)
    {
        return writeTestFile(dir.filePath(name), bytes);
    }
    void convert(const QString& name, int style = 0, bool removeDates = false)
    {
        driver->convert(name, style, removeDates);
        view()->FinishLoading();
    }
    // A key as the window gets it, wherever the focus is.
    void key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    std::unique_ptr<WindowDriver> driver;
    TFM_Orvilane* window = nullptr;
};

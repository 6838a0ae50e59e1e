// The main window on the offscreen platform for the tests of the view's commands beside the
// design: find, context menu, Copy as Markdown, Export, drops and name completion.
#pragma once

#include "Mainfrm.h"
#include "THTMLViewer.h"
#include "WindowTestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>

#include <memory>
#include <ostream>

// Readable failure messages.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}

// Titles that come back in several cases, among others: "alpha news" is there three times.
inline QByteArray RepeatedTitles()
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
        window = std::make_unique<TFM_Orvilane>();
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        window->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
    }
    void TearDown() override
    {
        window.reset();
        SeamTest::TearDown();
    }

    template <typename Control> Control* Find(const char* name)
    {
        auto* control = window->findChild<Control*>(QString::fromLatin1(name));
        if (!control)
            ADD_FAILURE() << "no control " << name;
        return control;
    }
    THTMLViewer* View() { return Find<THTMLViewer>("HTMLViewer"); }
    QLineEdit* NameField() { return Find<QLineEdit>("ED_HTMLFile"); }
    void Click(const char* button) { QTest::mouseClick(Find<QAbstractButton>(button), Qt::LeftButton); }
    void Convert(const QString& name, int style = 0, bool removeDates = false)
    {
        NameField()->setText(name);
        Find<QComboBox>("CB_Style")->setCurrentIndex(style);
        Find<QCheckBox>("CHK_RemoveDate")->setChecked(removeDates);
        Click("BT_Convert");
        View()->FinishLoading();
    }
    // A key as the window gets it, wherever the focus is.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QTest::keyClick(window->windowHandle(), key, modifiers);
    }

    std::unique_ptr<TFM_Orvilane> window;
};

// Helpers shared by the window tests: files in a temporary folder, and the dialog seams put back
// to their resting state between tests.
#pragma once

#include "FileDialog.h"
#include "MessageBox.h"

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

inline QString WriteTestFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    const QString path = dir.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
    return path;
}

// A small export in the shape browsers write, with one UTF-8 title.
inline QByteArray SmallExport()
{
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
           "<TITLE>Bookmarks</TITLE>\r\n"
           "<H1>Bookmarks</H1>\r\n"
           "<DL><p>\r\n"
           "    <DT><A HREF=\"http://example.org/\" ADD_DATE=\"1700000000\">Example</A>\r\n"
           "    <DT><A HREF=\"https://caf\xC3\xA9.example/\" ADD_DATE=\"1700000001\">Caf\xC3\xA9 "
           "cr\xC3\xA8me</A>\r\n"
           "</DL><p>\r\n";
}

class SeamTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        MessageBox::Reset();
        FileDialog::Reset();
        ASSERT_TRUE(dir.isValid());
    }
    void TearDown() override
    {
        MessageBox::Reset();
        FileDialog::Reset();
    }

    QTemporaryDir dir;
};

/*
 * Checks which names fileExists accepts: a plain name or a wildcard pattern passes only if it
 * leads to an ordinary file. SetUp fills the test folder with one entry for each case, and the
 * table then asks for them by name. Nearly all the entries end in .htm, so the extension cannot
 * decide the result.
 */
#include "FileTests.h"

#include "SeamTest.h"

#include <QDir>
#include <QFile>

#include <sys/stat.h>

namespace {

class FileExistsTest : public SeamTest
{
protected:
    void SetUp() override
    {
        SeamTest::SetUp();
        writeTestFile(dir.filePath("plain.htm"), "<p>x");
        const QString readOnly = writeTestFile(dir.filePath("readonly.htm"), "<p>x");
        QFile::setPermissions(readOnly, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
        writeTestFile(dir.filePath(".hidden.htm"), "<p>x");
        ASSERT_TRUE(QDir(dir.path()).mkpath("folder.htm"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("onlyfolders/sub.htm"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("onlyhidden"));
        // The folder's only entry is a dot-file, so a pattern that passed here would have matched
        // a hidden name.
        writeTestFile(dir.filePath("onlyhidden/.secret.htm"), "<p>x");
        // Opening a FIFO for reading blocks until something opens it for writing, so a check that
        // opened the file would hang on this entry.
        ASSERT_EQ(::mkfifo(QFile::encodeName(dir.filePath("pipe.htm")).constData(), 0600), 0);
        // QFile::link makes a symbolic link here. The two links differ only in their target, so
        // the result has to follow the target.
        ASSERT_TRUE(QFile::link(dir.filePath("plain.htm"), dir.filePath("link-to-file.htm")));
        ASSERT_TRUE(QFile::link(dir.filePath("folder.htm"), dir.filePath("link-to-folder.htm")));
        writeTestFile(dir.filePath(QString(100, u'n') + ".htm"), "<p>x");
    }
};

TEST_F(FileExistsTest, PassesOnlyForOrdinaryFiles)
{
    struct Row {
        const char* what;
        QString name;
        bool passes;
    };
    // The whole path is longer than 104 characters, so its first 79 lose the extension and some of
    // the n's, and name no file. A check that cut names short would fail the row with the full
    // name.
    const QString longName = dir.filePath(QString(100, u'n') + ".htm");
    // "*.htm" also matches a folder and a FIFO, so one ordinary file among the matches is enough.
    // "pip?.htm" matches the FIFO alone and fails. A dot-file passes when named in full but is not
    // found by a pattern.
    const Row rows[] = {
        {"nominal: ordinary file", dir.filePath("plain.htm"), true},
        {"nominal: read-only file", dir.filePath("readonly.htm"), true},
        {"nominal: dot-file named in full", dir.filePath(".hidden.htm"), true},
        {"nominal: link to a file", dir.filePath("link-to-file.htm"), true},
        {"nominal: whole long name is used", longName, true},
        {"robustness: long name cut short is no file", longName.left(79), false},
        {"robustness: empty name", QString(), false},
        {"robustness: missing file", dir.filePath("missing.htm"), false},
        {"robustness: folder", dir.filePath("folder.htm"), false},
        {"robustness: link to a folder", dir.filePath("link-to-folder.htm"), false},
        {"robustness: FIFO", dir.filePath("pipe.htm"), false},
        {"robustness: device", QStringLiteral("/dev/null"), false},
        {"robustness: path through a file", dir.filePath("plain.htm/x.htm"), false},
        {"wildcard: * matches an ordinary file", dir.filePath("*.htm"), true},
        {"wildcard: ? matches an ordinary file", dir.filePath("plai?.htm"), true},
        {"wildcard: matches nothing", dir.filePath("*.xyz"), false},
        {"wildcard: matches only a folder", dir.filePath("onlyfolders/*"), false},
        {"wildcard: matches only a dot-file", dir.filePath("onlyhidden/*.htm"), false},
        {"wildcard: matches only a FIFO", dir.filePath("pip?.htm"), false},
        {"wildcard: in a folder part", dir.filePath("*/plain.htm"), false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(fileExists(row.name), row.passes) << row.what << ": " << row.name.toStdString();
}

} // namespace

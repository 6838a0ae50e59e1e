#include "BookmarkFiles.h"

#include <QFile>

#include <stdexcept>

QString writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write test file " + path.toStdString());
    return path;
}

QByteArray readTestFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray smallExport()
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

QByteArray bookmarkExport(int count)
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

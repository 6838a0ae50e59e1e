/*
 * Writes and reads whole test files, and builds bookmark exports as bytes in memory. The two
 * exports share one header and CR LF line ends; one has fixed links, the other takes its list from
 * numberedBookmarks and bookmarkList.
 */
#include "BookmarkFiles.h"

#include "SampleBookmarks.h"

#include <QFile>

#include <algorithm>
#include <stdexcept>

QString writeTestFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    // Writing fewer bytes than given counts as a failure, just as a failed open does.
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
    // The accented letters are spelled as UTF-8 bytes, \xC3\xA9 for é, in a URL as well as a
    // title.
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
    // A negative count becomes 0 first; cast directly, -1 would turn into the largest size_t. The
    // date joins digits rather than adding: n = 12 gives "1700012".
    const std::string bookmarks = numberedBookmarks({
        .count = static_cast<std::size_t>(std::max(count, 0)),
        .attributes = [](std::size_t n) { return " ADD_DATE=\"17000" + std::to_string(n) + "\""; },
        .indent = "    ",
        .lineEnd = "\r\n",
    });
    return "<!DOCTYPE NETSCAPE-Bookmark-file-1>\r\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=UTF-8\">\r\n"
           "<TITLE>Bookmarks</TITLE>\r\n"
           "<H1>Bookmarks</H1>\r\n" +
           QByteArray::fromStdString(bookmarkList(bookmarks, "\r\n"));
}

// Files the tests write and read back, and the bookmark exports they convert.
#pragma once

#include <QByteArray>
#include <QString>

// Writes the bytes to the path, replacing what was there, and gives back the path; throws when it cannot.
QString writeTestFile(const QString& path, const QByteArray& bytes);

// The file's bytes; empty when it cannot be read.
QByteArray readTestFile(const QString& path);

// A small export in the shape browsers write, eight lines, one of them with a UTF-8 title.
QByteArray smallExport();

// An export in the shape browsers write, every bookmark different, long enough for several printed pages
// when count is large.
QByteArray bookmarkExport(int count);

// Turns the bytes of an HTML file into text in the encoding the file really uses.
#pragma once

#include <QByteArray>
#include <QString>

// A byte-order mark wins; else a charset declared in the first 1,024 bytes; else UTF-8 when
// the bytes are valid UTF-8; else Windows-1252, the character set older exports were written in.
QString DecodeHtmlBytes(const QByteArray& bytes);

// Windows-1252 on its own, kept apart because Qt only offers it through ICU.
QString DecodeWindows1252(const QByteArray& bytes);

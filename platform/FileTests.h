// The existence test the commands run before they open a file, and the wildcard test it and the file
// dialogs share.
#pragma once

#include <QString>

// True when the name leads to an ordinary file: read-only files count, folders, devices, FIFOs
// and sockets do not, and a link counts as what it points to. A name with "*" or "?" in its last
// part passes when some ordinary file of that folder matches it; as in a shell, files whose name
// starts with a dot are not matched by a wildcard (named in full they do count). An empty name
// never passes. The whole name is used.
bool fileExists(const QString& fileName);

// True when the name, taken literally, leads to an ordinary file.
bool isOrdinaryFile(const QString& fileName);

// True when the text holds a "*" or "?", which makes a name a pattern rather than one file's name.
bool hasWildcard(const QString& text);

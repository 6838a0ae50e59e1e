// What the window shows for the file the user named. An HTML file is shown itself, untouched, as
// it always was. Any other kind the conversion service reads (a browser's own store, a Firefox
// backup, XBEL, a service's export) is read into its tree, and the standard bookmark file written
// from that tree goes into a file in memory: the line engine and the view then take it by its
// /proc/self/fd name as they take any bookmark file, so Convert Now, Save As, Print and Copy work
// on it unchanged. The file in memory lives as long as this object, which the window keeps for as
// long as it shows it.
#pragma once

#include <QString>

class ShownSource
{
public:
    // Recognises the file's kind from its bytes and, when it is not HTML, reads it under the wait
    // cursor, a large one while the window goes on answering. A reader's failure (truncated JSON, a corrupt
    // database) throws PlatformError with the file's name and the reader's message. A file that cannot be
    // opened, or is no ordinary file, counts as HTML: the view and the engine then say why, as they always
    // have.
    explicit ShownSource(const QString& fileName);
    ~ShownSource();
    ShownSource(const ShownSource&) = delete;
    ShownSource& operator=(const ShownSource&) = delete;

    // Whether the file is of a kind the window shows in its netscape form.
    static bool isOtherSource(const QString& fileName);

    // The name to give the engine or the view for the file: the netscape form's, or named itself
    // (with any "#anchor" it had) for HTML.
    QString shownFile(const QString& named) const { return fd_ < 0 ? named : netscapeFile_; }

private:
    int fd_ = -1;
    QString netscapeFile_;
};

// Tells which files of a folder were opened while it watched, as the kernel reports it (inotify):
// listing a folder reads names and file status only, so a listing that peeks into files shows here.
#pragma once

#include <QString>
#include <QStringList>

class FileOpenWatch
{
public:
    // Watches the folder's entries; throws when the kernel refuses the watch.
    explicit FileOpenWatch(const QString& folder);
    ~FileOpenWatch();
    FileOpenWatch(const FileOpenWatch&) = delete;
    FileOpenWatch& operator=(const FileOpenWatch&) = delete;

    // The names of the files (not folders) opened since the watch began, each once, in the order opened.
    QStringList openedFiles();

private:
    int fd_;
    QStringList opened_;
};

// Regular files known by their device and inode, so that a name reached through another path, a
// symbolic link or a hard link is still known as the same file.
#pragma once

#include <sys/types.h>

#include <set>
#include <string>
#include <utility>

class FileIdentities
{
public:
    // A name that is no regular file (missing, a folder, a device) adds nothing.
    void add(const std::string& fileName);
    void addDescriptor(int fd);
    bool contains(const std::string& fileName) const;

private:
    std::set<std::pair<dev_t, ino_t>> files_;
};

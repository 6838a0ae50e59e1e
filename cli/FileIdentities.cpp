/*
 * Records files as stat finds them at that moment, and looks later names up the same way.
 */
#include "FileIdentities.h"

#include <sys/stat.h>

void FileIdentities::add(const std::string& fileName)
{
    struct stat status;
    if (::stat(fileName.c_str(), &status) == 0 && S_ISREG(status.st_mode))
        files_.emplace(status.st_dev, status.st_ino);
}

void FileIdentities::addDescriptor(int fd)
{
    struct stat status;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode))
        files_.emplace(status.st_dev, status.st_ino);
}

bool FileIdentities::contains(const std::string& fileName) const
{
    struct stat status;
    // An output that does not exist yet fails stat, so it counts as unknown.
    return ::stat(fileName.c_str(), &status) == 0 && files_.count({status.st_dev, status.st_ino}) > 0;
}

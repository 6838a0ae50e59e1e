#include "AtomicFile.h"

#include "ConversionErrors.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

#include <utility>

namespace {

// Owns a descriptor so that every way out of a save closes it.
class Descriptor
{
public:
    explicit Descriptor(int fd) : fd_(fd) {}
    ~Descriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;

    int get() const { return fd_; }

    // A failed close can mean the data never reached the disk (NFS, quotas): a write error.
    void close()
    {
        const int fd = fd_;
        fd_ = -1;
        if (::close(fd) != 0 && errno != EINTR)
            throw WriteError(errno);
    }

private:
    int fd_;
};

// Devices and FIFOs cannot be replaced by a rename and are written as they are.
void writeDirectly(const std::string& fileName, const ContentWriter& writeContent)
{
    Descriptor file(::open(fileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC));
    if (file.get() < 0)
        throw CreateFileError(fileName, errno);
    writeContent(file.get());
    file.close();
}

std::string folderOf(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkstemp would make the file 0600 and leave the mode under the umask to be worked out, and the
// umask can only be read by setting it, which no routine of a program with threads may do. A new
// file is therefore created here with 0666 and the kernel applies the umask (or the folder's
// default ACL) itself, under a name of our own making.
int createUniqueFile(const std::string& prefix, std::string& name)
{
    static constexpr char Letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    for (int attempt = 0; attempt < 100; ++attempt) {
        name = prefix;
        for (int i = 0; i < 8; ++i)
            name += Letters[random() % (sizeof Letters - 1)];
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

// The temporary file of the save being written, kept where a signal handler can reach it without
// taking a lock or allocating: only plain bytes and a lock-free flag. A save begun while another
// is still held here (the window's saves never overlap) is simply not tracked.
class UnfinishedSave
{
public:
    explicit UnfinishedSave(const std::string& temporary)
    {
        int free = Free;
        if (temporary.size() >= sizeof name_ || !state_.compare_exchange_strong(free, Filling))
            return;
        temporary.copy(name_, temporary.size());
        name_[temporary.size()] = '\0';
        state_.store(Held);
        held_ = true;
    }
    // Once the file is renamed or removed its name is no longer ours to remove.
    ~UnfinishedSave()
    {
        if (held_)
            state_.store(Free);
    }
    UnfinishedSave(const UnfinishedSave&) = delete;
    UnfinishedSave& operator=(const UnfinishedSave&) = delete;

    static void remove() noexcept
    {
        int held = Held;
        if (state_.compare_exchange_strong(held, Filling))
            ::unlink(name_);
    }

private:
    enum { Free, Filling, Held };
    static_assert(std::atomic<int>::is_always_lock_free);
    static inline std::atomic<int> state_{Free};
    static inline char name_[PATH_MAX];
    bool held_ = false;
};

// Holds every signal back while a temporary file is made and noted in UnfinishedSave, so that a
// signal cannot come between the two and find a file that is not noted yet.
class SignalsHeld
{
public:
    SignalsHeld()
    {
        sigset_t all;
        sigfillset(&all);
        held_ = ::pthread_sigmask(SIG_BLOCK, &all, &previous_) == 0;
    }
    ~SignalsHeld() { release(); }
    SignalsHeld(const SignalsHeld&) = delete;
    SignalsHeld& operator=(const SignalsHeld&) = delete;

    void release()
    {
        if (std::exchange(held_, false))
            ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
    }

private:
    sigset_t previous_;
    bool held_ = false;
};

// A symbolic link stays a link: the file it points to is the one replaced.
std::string replacedPath(const std::string& fileName)
{
    struct stat link;
    if (::lstat(fileName.c_str(), &link) != 0 || !S_ISLNK(link.st_mode))
        return fileName;
    char resolved[PATH_MAX];
    return ::realpath(fileName.c_str(), resolved) ? std::string(resolved) : fileName;
}

// Writes a temporary file beside the target and renames it over the target only once every
// byte is on disk, so a failed save (a full disk) leaves the user's old file as it was.
void replaceAtomically(const std::string& fileName, const ContentWriter& writeContent,
                       const struct stat* existing)
{
    const std::string target = existing ? replacedPath(fileName) : fileName;
    const std::string folder = folderOf(target);
    const std::string base = target.substr(target.rfind('/') + 1);
    std::string temporary;
    SignalsHeld signalsHeld;
    Descriptor file(createUniqueFile((folder == "/" ? "" : folder) + "/." + base + ".", temporary));
    if (file.get() < 0)
        throw CreateFileError(fileName, errno);
    // Held until the file is renamed or removed, whichever way the save ends.
    const UnfinishedSave unfinished(temporary);
    signalsHeld.release();
    try {
        if (existing) {
            // Ownership can only be kept by root; the permission bits by anyone.
            [[maybe_unused]] const int ignored = ::fchown(file.get(), existing->st_uid, existing->st_gid);
            if (::fchmod(file.get(), existing->st_mode & 07777) != 0)
                throw CreateFileError(fileName, errno);
        }
        writeContent(file.get());
        if (::fsync(file.get()) != 0)
            throw WriteError(errno);
        file.close();
        if (::rename(temporary.c_str(), target.c_str()) != 0)
            throw CreateFileError(fileName, errno);
    } catch (...) {
        ::unlink(temporary.c_str());
        throw;
    }
    // The new name should survive a crash too; a folder that cannot be synced is no failure.
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
}

} // namespace

void writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t done = ::write(fd, data, size);
        if (done < 0 && errno == EINTR)
            continue;
        // A write that takes nothing and reports nothing can only mean the device is full.
        if (done <= 0)
            throw WriteError(done < 0 ? errno : ENOSPC);
        data += done;
        size -= static_cast<std::size_t>(done);
    }
}

void saveAtomically(const std::string& fileName, const ContentWriter& writeContent)
{
    // The system would stop the name at an embedded NUL and write a different file.
    if (fileName.empty() || fileName.find('\0') != std::string::npos)
        throw CreateFileError(fileName, fileName.empty() ? ENOENT : EINVAL);
    struct stat existing;
    const bool exists = ::stat(fileName.c_str(), &existing) == 0;
    if (exists && !S_ISREG(existing.st_mode))
        writeDirectly(fileName, writeContent);
    else
        replaceAtomically(fileName, writeContent, exists ? &existing : nullptr);
}

void removeUnfinishedSave() noexcept
{
    UnfinishedSave::remove();
}

void saveBytes(std::string_view bytes, const std::string& fileName)
{
    saveAtomically(fileName, [bytes](int fd) { writeAll(fd, bytes.data(), bytes.size()); });
}

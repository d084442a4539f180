/*
 * Installs a folder by copying it into a randomly named sibling of the destination and then
 * renaming that copy into place. The source and the destination's parent are opened component by
 * component, and from there the work goes through folder descriptors, so names are looked up
 * relative to folders already open. Each step reports trouble by throwing a Failure; install
 * removes the temporary copy and rethrows, and replaceFolder turns the Failure into its answer.
 * The order matters: files are synced before the rename, and the old copy is deleted only after
 * it.
 */
#include "app/companioncopy.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Bounds the recursion of copyTree and removeTree, which keep descriptors open at every level. The
// top folder counts as 0, so contents are copied down to level 16 and level 17 is refused.
constexpr int maxDepth = 16;

// A file descriptor that closes itself.
class Descriptor
{
public:
    explicit Descriptor(int fd = -1)
        : m_fd(fd)
    { }
    ~Descriptor() { reset(); }
    Descriptor(Descriptor &&other) noexcept
        : m_fd(other.release())
    { }
    Descriptor &operator=(Descriptor &&other) noexcept
    {
        // Releasing the other side before the reset means that moving a descriptor onto itself
        // keeps it open.
        reset(other.release());
        return *this;
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;

    int get() const { return m_fd; }
    bool isValid() const { return m_fd >= 0; }
    int release()
    {
        const int fd = m_fd;
        m_fd = -1;
        return fd;
    }
    void reset(int fd = -1)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now and tells whether the close (which reports late write errors) went well.
    bool close()
    {
        // Ownership is given up first, so the destructor can't close the same number again, even
        // when this close fails. An empty descriptor counts as closed well.
        const int fd = release();
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// The failure that ends the run, with the step and the system's reason.
struct Failure
{
    std::string message;
};

// With error 0 the message stands alone; otherwise the system's text follows it, as in "cannot
// open /: Permission denied".
[[noreturn]] void fail(const std::string &what, int error = 0)
{
    throw Failure { error ? what + ": " + std::strerror(error) : what };
}

// Splits at slashes and drops empty parts, so "/usr//lib/" gives "usr" and "lib".
std::vector<std::string> components(std::string_view path)
{
    std::vector<std::string> parts;
    size_t start = 0;
    while (start <= path.size()) {
        // The minimum turns "no further slash" into the end of the path, so a last part without a
        // slash is still taken.
        const size_t end = std::min(path.find('/', start), path.size());
        if (end > start)
            parts.emplace_back(path.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

// A folder that no one but root and this user can change.
void checkTrusted(int fd, const std::string &path)
{
    struct stat status
    {
    };
    // The open descriptor is examined rather than the path, so the answer holds for the very
    // folder used next, even if its name has since been given to another.
    if (::fstat(fd, &status) != 0)
        fail("cannot examine " + path, errno);
    if (!S_ISDIR(status.st_mode))
        fail(path + " is not a folder");
    if (status.st_uid != 0 && status.st_uid != ::geteuid())
        fail(path + " belongs to another user");
    // In a sticky folder other users can't rename or delete entries they don't own, so mode 1777,
    // as /tmp has, passes while 0775 is refused.
    if ((status.st_mode & (S_IWGRP | S_IWOTH)) && !(status.st_mode & S_ISVTX))
        fail(path + " is writable by other users");
}

// Opens the folder at the absolute path one component at a time, creating missing ones when
// asked. Guarded, a symbolic link is followed only when root owns it and every folder must be
// trusted; otherwise links are followed as any program of the user follows them.
Descriptor openFolder(const std::string &path, bool create, bool guarded)
{
    if (path.empty() || path.front() != '/')
        fail(path + " is not an absolute path");
    // The walk starts at the root and opens each part relative to the folder before it, so
    // renaming a folder already passed doesn't redirect the rest.
    Descriptor folder(::open("/", O_DIRECTORY | O_RDONLY | O_CLOEXEC));
    if (!folder.isValid())
        fail("cannot open /", errno);
    if (guarded)
        checkTrusted(folder.get(), "/");
    std::string walked;
    for (const std::string &part : components(path)) {
        if (part == "." || part == "..")
            fail(path + " is not a plain path");
        walked += '/' + part;
        const int flags = O_DIRECTORY | O_RDONLY | O_CLOEXEC | (guarded ? O_NOFOLLOW : 0);
        Descriptor next(::openat(folder.get(), part.c_str(), flags));
        if (!next.isValid() && errno == ENOENT && create) {
            // EEXIST is accepted because another process may have made the folder since the failed
            // open; the open below then decides.
            if (::mkdirat(folder.get(), part.c_str(), 0755) != 0 && errno != EEXIST)
                fail("cannot create " + walked, errno);
            next.reset(::openat(folder.get(), part.c_str(), flags));
        }
        // Opening a link with O_NOFOLLOW and O_DIRECTORY can fail with either error, and a plain
        // file also gives ENOTDIR, so the entry itself is examined to tell them apart.
        if (!next.isValid() && (errno == ELOOP || errno == ENOTDIR)) {
            struct stat link
            {
            };
            if (::fstatat(folder.get(), part.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0)
                fail("cannot examine " + walked, errno);
            if (!S_ISLNK(link.st_mode))
                fail(walked + " is not a folder");
            if (link.st_uid != 0)
                fail(walked + " is a symbolic link not owned by root");
            // Only a link owned by root gets here. The folder it leads to must still pass
            // checkTrusted below when guarded.
            next.reset(::openat(folder.get(), part.c_str(), flags & ~O_NOFOLLOW));
        }
        if (!next.isValid())
            fail("cannot open " + walked, errno);
        if (guarded)
            checkTrusted(next.get(), walked);
        // The move closes the previous folder, so a long path doesn't pile up descriptors.
        folder = std::move(next);
    }
    return folder;
}

void writeAll(int fd, const char *data, size_t size, const std::string &path)
{
    while (size > 0) {
        // A write may take only part of the data: if 40000 of 65536 bytes go out, the next round
        // starts at byte 40000 with 25536 left.
        const ssize_t written = ::write(fd, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        // A write of 0 bytes sets no errno and would repeat forever, so it is reported as EIO.
        if (written <= 0)
            fail("cannot write " + path, written < 0 ? errno : EIO);
        data += written;
        size -= size_t(written);
    }
}

// The two descriptors are the folders on either side and the name is the same in both; the path
// serves only for messages.
void copyFile(int from, int to, const char *name, mode_t mode, const std::string &path)
{
    Descriptor input(::openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!input.isValid())
        fail("cannot read " + path, errno);
    // Modes are reduced to two: a file that anyone may execute becomes 0755 and any other 0644, so
    // 0700 gives 0755 and 0600 gives 0644. Set-user-ID and similar bits are not carried over.
    const mode_t made = (mode & 0111) ? 0755 : 0644;
    // O_EXCL makes an existing entry an error, so nothing already there is overwritten or written
    // through.
    Descriptor output(
        ::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, made));
    if (!output.isValid())
        fail("cannot create " + path, errno);
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(input.get(), buffer, sizeof buffer);
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0)
            fail("cannot read " + path, errno);
        if (count == 0)
            break;
        writeAll(output.get(), buffer, size_t(count), path);
    }
    // The mode given at creation is cut by the umask: under 077 a 0755 file would start as 0700.
    // This sets it in full.
    if (::fchmod(output.get(), made) != 0)
        fail("cannot set the mode of " + path, errno);
    // The data must reach the disk before the folder is renamed, or a crash could leave the new
    // name on incomplete files.
    if (::fsync(output.get()) != 0)
        fail("cannot write " + path, errno);
    if (!output.close())
        fail("cannot write " + path, errno);
}

// The names in a folder, without "." and "..".
std::vector<std::string> entries(int fd, const std::string &path)
{
    // closedir closes the descriptor it was given, so a duplicate is handed over and the caller's
    // stays open. Both share one read position, so list a descriptor only once; a second listing
    // would start at the end.
    const int copy = ::dup(fd);
    if (copy < 0)
        fail("cannot list " + path, errno);
    DIR *listing = ::fdopendir(copy);
    if (!listing) {
        const int error = errno;
        ::close(copy);
        fail("cannot list " + path, error);
    }
    std::vector<std::string> names;
    // readdir returns null both at the end and on an error. Clearing errno before each call is
    // what tells the two apart.
    errno = 0;
    while (const dirent *entry = ::readdir(listing)) {
        const std::string_view name(entry->d_name);
        if (name != "." && name != "..")
            names.emplace_back(name);
        errno = 0;
    }
    // Kept before closedir, which may change errno.
    const int error = errno;
    ::closedir(listing);
    if (error)
        fail("cannot list " + path, error);
    return names;
}

// Copies the regular files and folders of one folder into another; anything else in the
// source (a link, a device) stops the copy.
void copyTree(int from, int to, const std::string &path, int depth)
{
    if (depth > maxDepth)
        fail(path + " is nested too deeply");
    for (const std::string &name : entries(from, path)) {
        const std::string item = path + '/' + name;
        struct stat status
        {
        };
        if (::fstatat(from, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            fail("cannot examine " + item, errno);
        if (S_ISREG(status.st_mode)) {
            copyFile(from, to, name.c_str(), status.st_mode, item);
        } else if (S_ISDIR(status.st_mode)) {
            // The target folder is newly made, so an existing entry here is a failure too. Folders
            // get 0755 whatever the source had.
            if (::mkdirat(to, name.c_str(), 0755) != 0)
                fail("cannot create a folder for " + item, errno);
            // Should the entry turn into a link after it was examined, O_NOFOLLOW makes the open
            // fail instead of leaving the source folder.
            const int flags = O_DIRECTORY | O_RDONLY | O_NOFOLLOW | O_CLOEXEC;
            Descriptor inner(::openat(from, name.c_str(), flags));
            Descriptor made(::openat(to, name.c_str(), flags));
            if (!inner.isValid() || !made.isValid())
                fail("cannot open " + item, errno);
            copyTree(inner.get(), made.get(), item, depth + 1);
        } else {
            fail(item + " is neither a file nor a folder");
        }
    }
}

// Removes an entry of the folder and, for a folder, everything in it, never following a link.
bool removeTree(int parent, const std::string &name, int depth = 0)
{
    struct stat status
    {
    };
    // An entry that is already gone counts as removed, which install relies on after replace has
    // deleted the old copy itself.
    if (::fstatat(parent, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return errno == ENOENT;
    if (!S_ISDIR(status.st_mode))
        return ::unlinkat(parent, name.c_str(), 0) == 0;
    if (depth > maxDepth)
        return false;
    Descriptor folder(
        ::openat(parent, name.c_str(), O_DIRECTORY | O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
    if (!folder.isValid())
        return false;
    bool removed = true;
    try {
        // The recursive call stands before the && so that the remaining entries are still removed
        // after one has failed.
        for (const std::string &entry : entries(folder.get(), name))
            removed = removeTree(folder.get(), entry, depth + 1) && removed;
    } catch (const Failure &) {
        removed = false;
    }
    // Tried even after a failure, but a folder that still holds something stays, and the answer is
    // then false.
    return ::unlinkat(parent, name.c_str(), AT_REMOVEDIR) == 0 && removed;
}

std::string temporaryName(const std::string &base, const char *kind)
{
    unsigned char random[8] = {};
    if (::getrandom(random, sizeof random, 0) != ssize_t(sizeof random))
        fail("cannot make a temporary name", errno);
    // Eight random bytes become 16 hex digits, high half first, so a byte 0xa7 adds "a7". Base
    // "Foo" and kind "new" give ".Foo.new-" and the digits.
    std::string name = '.' + base + '.' + kind + '-';
    static constexpr char digits[] = "0123456789abcdef";
    for (const unsigned char byte : random) {
        name += digits[byte >> 4];
        name += digits[byte & 15];
    }
    return name;
}

// Puts the copy in place of the destination; the old one ends up under the copy's name, to
// be removed. Answers whether there was an old one.
bool replace(int parent, const std::string &copy, const std::string &base)
{
    // Succeeds only when nothing has the destination's name, which is the first install.
    if (::renameat2(parent, copy.c_str(), parent, base.c_str(), RENAME_NOREPLACE) == 0)
        return false;
    // The exchange swaps both names in one step, so the destination is never missing in between.
    if (errno == EEXIST
        && ::renameat2(parent, copy.c_str(), parent, base.c_str(), RENAME_EXCHANGE) == 0)
        return true;
    if (errno != EINVAL && errno != ENOSYS && errno != EEXIST)
        fail("cannot move the new copy into place", errno);
    // A file system without atomic exchange: the old copy steps aside first and comes back
    // when the new one cannot take its place.
    const std::string aside = temporaryName(base, "old");
    // ENOENT only means that there is no old copy to keep; any other error stops before the new
    // copy is moved.
    const bool hadOld = ::renameat(parent, base.c_str(), parent, aside.c_str()) == 0;
    if (!hadOld && errno != ENOENT)
        fail("cannot move the old copy aside", errno);
    if (::renameat(parent, copy.c_str(), parent, base.c_str()) != 0) {
        const int error = errno;
        if (hadOld)
            ::renameat(parent, aside.c_str(), parent, base.c_str());
        fail("cannot move the new copy into place", error);
    }
    // Gives the old copy the name under which install will remove it. If that fails it is removed
    // here under its own name, and install then finds nothing left.
    if (hadOld && ::renameat(parent, aside.c_str(), parent, copy.c_str()) != 0)
        removeTree(parent, aside);
    return hadOld;
}

void install(
    const std::string &source, const std::string &destination, bool guarded, std::string *warning)
{
    const size_t slash = destination.rfind('/');
    const std::string parentPath = destination.substr(0, slash);
    const std::string base = destination.substr(slash + 1);
    // "/opt/Foo" splits into "/opt" and "Foo". A trailing slash leaves the base empty and is
    // refused, as is a path without any slash.
    if (slash == std::string::npos || base.empty() || base == "." || base == "..")
        fail(destination + " is not a plain absolute path");
    // The source is opened first and never created, so a missing source fails before any parent
    // folder of the destination is made.
    Descriptor from = openFolder(source, false, guarded);
    Descriptor parent = openFolder(parentPath.empty() ? "/" : parentPath, true, guarded);

    // The copy has to be in the destination's own folder, because a rename can't cross file
    // systems.
    const std::string copy = temporaryName(base, "new");
    if (::mkdirat(parent.get(), copy.c_str(), 0755) != 0)
        fail("cannot create a folder in " + parentPath, errno);
    try {
        Descriptor made(
            ::openat(parent.get(), copy.c_str(), O_DIRECTORY | O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
        if (!made.isValid())
            fail("cannot open the new copy", errno);
        copyTree(from.get(), made.get(), source, 0);
        if (::fsync(made.get()) != 0)
            fail("cannot write the new copy", errno);
        const bool hadOld = replace(parent.get(), copy, base);
        ::fsync(parent.get());
        // The new copy is already in place, so a failed removal gives only a warning, and only if
        // the caller asked for one.
        if (hadOld && !removeTree(parent.get(), copy) && warning)
            *warning = "the old copy stays in " + parentPath + '/' + copy;
    } catch (const Failure &) {
        removeTree(parent.get(), copy);
        throw;
    }
}

} // namespace

namespace PZCompanionCopy {

std::string replaceFolder(
    const std::string &source, const std::string &destination, bool guarded, std::string *warning)
{
    try {
        install(source, destination, guarded, warning);
    } catch (const Failure &failure) {
        // An empty answer means success, so a failure without a message must still give some text.
        return failure.message.empty() ? std::string("failed") : failure.message;
    }
    return {};
}

} // namespace PZCompanionCopy

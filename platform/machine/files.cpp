// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

// DOS files in the current directory: names matched without regard to case, DOS handles
// and error codes, and the atomic rewrite of record files.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>
#include <string>
#include <thread>

#include "platform/machine/machine.h"
#include "platform/pc.h"

namespace pc {

const FileSystemCalls kRealFileSystemCalls = {&close, &opendir, &rename, &fsync, &lstat};
FileSystemCalls fileSystemCalls = kRealFileSystemCalls;

namespace {

// DOS gives a program 20 handles, five of which the standard devices hold.
constexpr int kHandles = 15;
constexpr int kFirstHandle = 5;
std::array<int, kHandles> descriptors = [] {
    std::array<int, kHandles> free;
    free.fill(-1);
    return free;
}();

int OpenError(int error) {
    switch (error) {
        case ENOENT:
            return kFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kPathNotFound;
        case EMFILE:
        case ENFILE:
            return kTooManyFiles;
        case ENOSPC:
        case EDQUOT:
            return kWriteFault;
        default:
            return kAccessDenied;
    }
}

// A folder that cannot be listed: the current one gone, too many open files, no memory, a
// read error, or no right to read it.
int ListError(int error) {
    switch (error) {
        case ENOENT:
            return kPathNotFound;
        case ENOMEM:
            return kNoMemory;
        case EIO:
            return kReadFault;
        default:
            return OpenError(error);
    }
}

int WriteError(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EBADF ? kAccessDenied
                                                                                 : kWriteFault;
}

// A name the program passes is one file of the current directory; a path is not found.
bool PlainName(std::string_view name) {
    return !name.empty() && name.size() < 256 &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

int FreeSlot() {
    for (int i = 0; i < kHandles; ++i) {
        if (descriptors[i] < 0) return i;
    }
    return -1;
}

int Descriptor(FileHandle handle) {
    const int slot = handle - kFirstHandle;
    return slot >= 0 && slot < kHandles ? descriptors[slot] : -1;
}

void TraceFile(const char* word, const std::string& name) {
    Trace(std::string(word) + " " + name);
}

int WriteAll(int fd, const void* buffer, std::size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    std::size_t done = 0;
    while (done < count) {
        const ssize_t n = write(fd, bytes + done, count - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return WriteError(errno);
        if (n == 0) return kWriteFault;
        done += std::size_t(n);
    }
    return 0;
}

// On Linux a close interrupted by a signal has closed the descriptor all the same, and a
// retry could close another file's: EINTR is a close that is done.
int CloseDescriptor(int fd) {
    return fileSystemCalls.closeFile(fd) == 0 || errno == EINTR ? 0 : kWriteFault;
}

// ---- Record files ------------------------------------------------------------------------

// Where a record's bytes live: the file its name means, followed through symbolic links (a
// record linked to share it stays linked, and its target takes the new bytes), split into
// the folder ("" for the current one, else ending in "/") and the file's own name; `named`
// is the name on disk.
struct RecordPlace {
    std::string named, folder, base;
    bool exists = false;
    struct stat st = {};
    std::string Path() const { return folder + base; }
};

// The links of a chain the kernel itself would follow.
constexpr int kMaxLinks = 40;

// A record saved through a link goes where the link says only when that place lies in the
// game folder's tree and is the link owner's own: the target (every file of a chain of
// links belongs to the owner of the link that names it), or for a dangling link the folder
// its target is made in. So whoever can put a link into the game folder can make a save
// overwrite a file of his own and nothing else, as the kernel's protected_symlinks rule
// has it for links in shared folders; the superuser's saves, above all, stay in the tree.
int LinkedPlaceAllowed(const RecordPlace& place, uid_t owner) {
    char game[PATH_MAX], folder[PATH_MAX];
    if (!realpath(".", game)) return OpenError(errno);
    if (!realpath(place.folder.empty() ? "." : place.folder.c_str(), folder)) {
        return errno == ENOENT ? kPathNotFound : OpenError(errno);
    }
    const std::string root = game, inside = folder;
    if (inside != root && inside.rfind(root == "/" ? root : root + "/", 0) != 0) {
        return kAccessDenied;
    }
    struct stat st;
    if (!place.exists && stat(folder, &st) != 0) return OpenError(errno);
    return place.exists || st.st_uid == owner ? 0 : kAccessDenied;
}

int FindRecord(std::string_view name, RecordPlace& place) {
    if (const int error = FindOnDisk(name, place.named); error == kFileNotFound) {
        place.named = std::string(name);
    } else if (error != 0) {
        return error;
    }
    std::string path = place.named;
    bool linked = false;
    uid_t owner = 0;
    for (int links = 0;; ++links) {
        struct stat st;
        if (lstat(path.c_str(), &st) != 0) {
            // No file yet: a new record, or the target a link names, made as it says.
            if (errno != ENOENT) return OpenError(errno);
            place.exists = false;
            break;
        }
        if (linked && st.st_uid != owner) return kAccessDenied;
        if (!S_ISLNK(st.st_mode)) {
            place.exists = true;
            place.st = st;
            break;
        }
        if (links == kMaxLinks) return kAccessDenied;  // a loop of links
        linked = true;
        owner = st.st_uid;
        char target[PATH_MAX];
        const ssize_t n = readlink(path.c_str(), target, sizeof target);
        if (n < 0) return OpenError(errno);
        if (n == 0 || std::size_t(n) == sizeof target) return kPathNotFound;
        const std::string linkedTo(target, std::size_t(n));
        // A relative target is relative to the folder of the link.
        path = linkedTo[0] == '/' ? linkedTo : path.substr(0, path.rfind('/') + 1) + linkedTo;
    }
    const std::size_t slash = path.rfind('/');
    place.folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    place.base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (place.base.empty() || place.base == "." || place.base == "..") return kAccessDenied;
    return linked ? LinkedPlaceAllowed(place, owner) : 0;
}

// A save's temporary file: ".NAME.N.tmp" in the record's folder, with the first N from 1
// on that is free, created exclusively so that nothing left under such a name (a file, a
// folder, a link) is written through or blocks the save. It is locked for as long as the
// save runs, so that a start that clears away what interrupted saves left behind can tell
// a temporary in use from a stale one. The older ".NAME.tmp" is also ours.
constexpr int kTemporaryTries = 100;

std::string TemporaryName(const RecordPlace& place, int n) {
    return place.folder + "." + place.base + "." + std::to_string(n) + ".tmp";
}

bool IsOurTemporary(const std::string& entry, const std::string& base) {
    const std::size_t prefix = base.size() + 2;  // ".NAME."
    if (entry.size() < prefix + 3 || entry[0] != '.' || entry[prefix - 1] != '.' ||
        strncasecmp(entry.c_str() + 1, base.c_str(), base.size()) != 0 ||
        entry.compare(entry.size() - 4, 4, ".tmp") != 0) {
        return false;
    }
    if (entry.size() == prefix + 3) return true;  // ".NAME.tmp"
    for (std::size_t i = prefix; i + 4 < entry.size(); ++i) {
        if (entry[i] < '0' || entry[i] > '9') return false;
    }
    return true;
}

// Whether the same file as the open descriptor is still under the name: 1 it is, 0 another
// file or none is, -1 the name cannot be looked up.
int Named(int fd, const std::string& name) {
    struct stat opened, named;
    if (fstat(fd, &opened) != 0) return -1;
    if (fileSystemCalls.statName(name.c_str(), &named) != 0) return errno == ENOENT ? 0 : -1;
    return opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

bool StillNamed(int fd, const std::string& name) {
    return Named(fd, name) == 1;
}

// Makes and locks the temporary; `refused` when the folder does not let one be made (not
// writable), the one case in which a record that can be written is written in place.
int MakeTemporary(const RecordPlace& place, std::string& name, int& fd, bool& refused) {
    refused = false;
    for (int n = 1; n <= kTemporaryTries; ++n) {
        name = TemporaryName(place, n);
        fd = open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                  place.exists ? 0600 : 0644);
        if (fd < 0) {
            if (errno == EEXIST || errno == EINTR) continue;
            refused = errno == EACCES || errno == EPERM || errno == EROFS;
            return errno == ENOENT ? kPathNotFound : OpenError(errno);
        }
        // A lock that cannot be had (a file system without them) does not stop the save.
        flock(fd, LOCK_EX);
        // A start that found the file before the lock took it away: make another. One
        // whose name cannot be looked up is most likely still there: it goes first.
        if (const int named = Named(fd, name); named != 1) {
            if (named < 0) unlink(name.c_str());
            close(fd);
            continue;
        }
        if (place.exists) {
            // The new version keeps the old one's owner and permissions, so that a save by
            // the superuser does not take the record away from its player (an owner that
            // cannot be given stays as it is).
            [[maybe_unused]] const int owned = fchown(fd, place.st.st_uid, place.st.st_gid);
            fchmod(fd, place.st.st_mode & 07777);
        }
        return 0;
    }
    return kAccessDenied;
}

// A record in a folder that takes no new file, written where it is as the DOS program wrote
// it: the new bytes over the old, the rest cut off, flushed.
int WriteInPlace(const RecordPlace& place, const void* data, std::size_t size) {
    const std::string path = place.Path();
    const int fd = open(path.c_str(), O_WRONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return OpenError(errno) == kWriteFault ? kWriteFault : kAccessDenied;
    int result = WriteAll(fd, data, size);
    if (result == 0 && ftruncate(fd, off_t(size)) != 0) result = kWriteFault;
    if (result == 0 && fsync(fd) != 0) result = kWriteFault;
    if (CloseDescriptor(fd) != 0 && result == 0) result = kWriteFault;
    if (result == 0) TraceFile("rewrite", path);
    return result;
}

// The rename reaches the disk with the folder: a flush that fails there is a save that may
// be lost, a disk write error. A folder that cannot be opened for reading, or a file system
// that flushes no folders, has nothing to flush.
int SyncFolder(const std::string& folder) {
    const int dir = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0) return 0;
    const int error = fileSystemCalls.syncFolder(dir) == 0 ? 0 : errno;
    close(dir);
    return error == EIO || error == ENOSPC || error == EDQUOT ? kWriteFault : 0;
}

// A rename that a signal interrupts is tried again (it has done nothing); one that fails so
// too often is a write error, not a refused access.
int RenameRecord(const std::string& from, const std::string& to) {
    for (int tries = 0; tries < 100; ++tries) {
        if (fileSystemCalls.renameFile(from.c_str(), to.c_str()) == 0) return 0;
        if (errno != EINTR) {
            return errno == ENOSPC || errno == EDQUOT || errno == EIO ? kWriteFault : kAccessDenied;
        }
    }
    return kWriteFault;
}

// The record locked by LockRecordFile, -1 for none.
int heldLock = -1;

}  // namespace

// In byte order, so every run picks the same; a file that cannot be looked for is not a file
// that is missing.
int FindOnDisk(std::string_view name, std::string& onDisk) {
    const std::string wanted(name);
    struct stat st;
    if (lstat(wanted.c_str(), &st) == 0) {
        onDisk = wanted;
        return 0;
    }
    DIR* dir = fileSystemCalls.openFolder(".");
    if (!dir) return ListError(errno);
    bool found = false;
    for (;;) {
        errno = 0;
        const dirent* entry = readdir(dir);
        if (!entry) break;
        if (strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
        if (!found || onDisk > entry->d_name) onDisk = entry->d_name;
        found = true;
    }
    const int listError = errno;
    closedir(dir);
    if (listError != 0) return ListError(listError);
    return found ? 0 : kFileNotFound;
}

void ResetFiles() {
    fileSystemCalls = kRealFileSystemCalls;
    UnlockRecordFile();
    for (int& fd : descriptors) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

int FileOpen(std::string_view name, OpenMode mode, FileHandle& handle) {
    if (!PlainName(name)) return kPathNotFound;
    std::string onDisk;
    if (const int error = FindOnDisk(name, onDisk); error != 0) return error;
    const int slot = FreeSlot();
    if (slot < 0) return kTooManyFiles;
    // Not blocking: a named pipe under the name must not hang the open.
    const int flags = (mode == OpenMode::Read ? O_RDONLY : O_RDWR) | O_CLOEXEC | O_NONBLOCK;
    const int fd = open(onDisk.c_str(), flags);
    if (fd < 0) return OpenError(errno);
    struct stat st;
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return kAccessDenied;  // a folder or a device, as DOS refuses a directory
    }
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    descriptors[slot] = fd;
    handle = slot + kFirstHandle;
    TraceFile("open", onDisk);
    return 0;
}

int FileCreate(std::string_view name, FileHandle& handle) {
    if (!PlainName(name)) return kPathNotFound;
    // A record's rules for links hold here too: a dangling link makes its target, as the
    // link says, only where a save through it may write.
    RecordPlace place;
    if (const int error = FindRecord(name, place); error != 0) return error;
    const int slot = FreeSlot();
    if (slot < 0) return kTooManyFiles;
    if (place.exists && !S_ISREG(place.st.st_mode)) return kAccessDenied;
    const int fd =
        open(place.Path().c_str(), O_RDWR | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return errno == ENOENT ? kPathNotFound : OpenError(errno);
    descriptors[slot] = fd;
    handle = slot + kFirstHandle;
    TraceFile("create", place.named);
    return 0;
}

int FileRead(FileHandle handle, void* buffer, std::size_t count, std::size_t& got) {
    got = 0;
    const int fd = Descriptor(handle);
    if (fd < 0) return kNotOpen;
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (got < count) {
        const ssize_t n = read(fd, bytes + got, count - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno == EBADF ? kAccessDenied : kReadFault;
        if (n == 0) break;  // end of file: a short read is not an error
        got += std::size_t(n);
    }
    return 0;
}

int FileWrite(FileHandle handle, const void* buffer, std::size_t count) {
    const int fd = Descriptor(handle);
    if (fd < 0) return kNotOpen;
    return WriteAll(fd, buffer, count);
}

int FileSize(FileHandle handle, uint32_t& size) {
    const int fd = Descriptor(handle);
    if (fd < 0) return kNotOpen;
    struct stat st;
    if (fstat(fd, &st) != 0) return kReadFault;
    size = st.st_size > 0xFFFFFFFF ? 0xFFFFFFFFu : uint32_t(st.st_size);
    return 0;
}

int FileClose(FileHandle handle) {
    const int fd = Descriptor(handle);
    if (fd < 0) return kNotOpen;
    descriptors[handle - kFirstHandle] = -1;
    return CloseDescriptor(fd);
}

int SaveRecordFile(std::string_view name, const void* data, std::size_t size) {
    if (!PlainName(name)) return kPathNotFound;
    RecordPlace place;
    if (const int error = FindRecord(name, place); error != 0) return error;
    if (place.exists) {
        if (!S_ISREG(place.st.st_mode)) return kAccessDenied;
        // A write-protected record stays as it is, as DOS refused to rewrite it.
        if (access(place.Path().c_str(), W_OK) != 0) return kAccessDenied;
    }
    std::string temporary;
    int fd = -1;
    bool refused = false;
    if (const int error = MakeTemporary(place, temporary, fd, refused); error != 0) {
        return refused && place.exists ? WriteInPlace(place, data, size) : error;
    }
    // The lock stays with a second descriptor until the rename is done: the first one's
    // close is the last word on the data and is checked before the rename.
    const int lock = dup(fd);
    int result = WriteAll(fd, data, size);
    if (result == 0 && fsync(fd) != 0) result = kWriteFault;
    if (CloseDescriptor(fd) != 0 && result == 0) result = kWriteFault;
    const std::string target = place.Path();
    if (result == 0) result = RenameRecord(temporary, target);
    if (result != 0) unlink(temporary.c_str());
    if (lock >= 0) close(lock);
    if (result != 0) return result;
    Trace("rename " + temporary + " " + target);
    return SyncFolder(place.folder);
}

void RemoveStaleTemporaries(std::string_view name) {
    if (!PlainName(name)) return;
    RecordPlace place;
    if (FindRecord(name, place) != 0) return;
    DIR* dir = fileSystemCalls.openFolder(place.folder.empty() ? "." : place.folder.c_str());
    if (!dir) return;
    while (const dirent* entry = readdir(dir)) {
        if (!IsOurTemporary(entry->d_name, place.base)) continue;
        const std::string path = place.folder + entry->d_name;
        // Only a file of ours that no save holds; a folder or a link under such a name was
        // never made by a save and is left alone.
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat st;
        if (fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == geteuid() &&
            flock(fd, LOCK_EX | LOCK_NB) == 0 && StillNamed(fd, path)) {
            unlink(path.c_str());
        }
        close(fd);
    }
    closedir(dir);
}

void LockRecordFile(std::string_view name) {
    UnlockRecordFile();
    if (!PlainName(name)) return;
    // Another program's update takes a few milliseconds; one that holds the lock for
    // seconds is stopped or hung, and is not waited for any longer.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    for (;;) {
        RecordPlace place;
        if (FindRecord(name, place) != 0 || !place.exists) return;  // nothing to update
        const std::string path = place.Path();
        const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        int error;
        for (;;) {
            error = flock(fd, LOCK_EX | LOCK_NB) == 0 ? 0 : errno;
            if (error != EWOULDBLOCK || std::chrono::steady_clock::now() >= deadline) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // A file system without locks: the update goes on without one.
        if (error != 0 && error != EWOULDBLOCK) {
            close(fd);
            return;
        }
        // The name taken by the save that held the lock: the new file is the one to lock.
        if (error == 0 && StillNamed(fd, path)) {
            heldLock = fd;
            return;
        }
        close(fd);
        if (std::chrono::steady_clock::now() >= deadline) {
            std::fprintf(stderr,
                         "%s: another program keeps it locked; updated without waiting longer\n",
                         place.named.c_str());
            return;
        }
    }
}

void UnlockRecordFile() {
    if (heldLock >= 0) close(heldLock);
    heldLock = -1;
}

}  // namespace pc

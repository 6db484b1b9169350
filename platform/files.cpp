// DOS files in the current directory: names matched without regard to case, DOS handles
// and error codes, and the atomic rewrite of record files.
#include <dirent.h>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <string>

#include "platform/machine.h"
#include "platform/pc.h"

namespace pc {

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

int WriteError(int error) {
    return error == EACCES || error == EPERM || error == EROFS || error == EBADF ? kAccessDenied
                                                                                 : kWriteFault;
}

// A name the program passes is one file of the current directory; a path is not found.
bool PlainName(std::string_view name) {
    return !name.empty() && name.size() < 256 &&
           name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

// The directory entry that `name` means: the exact spelling if it is there, else the first
// (in byte order, so every run picks the same) that differs only in the case of letters.
bool FindOnDisk(std::string_view name, std::string& onDisk) {
    const std::string wanted(name);
    struct stat st;
    if (lstat(wanted.c_str(), &st) == 0) {
        onDisk = wanted;
        return true;
    }
    DIR* dir = opendir(".");
    if (!dir) return false;
    bool found = false;
    while (const dirent* entry = readdir(dir)) {
        if (strcasecmp(entry->d_name, wanted.c_str()) != 0) continue;
        if (!found || onDisk > entry->d_name) onDisk = entry->d_name;
        found = true;
    }
    closedir(dir);
    return found;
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

}  // namespace

void ResetFiles() {
    for (int& fd : descriptors) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
}

int FileOpen(std::string_view name, OpenMode mode, FileHandle& handle) {
    if (!PlainName(name)) return kPathNotFound;
    std::string onDisk;
    if (!FindOnDisk(name, onDisk)) return kFileNotFound;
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
    std::string onDisk;
    if (!FindOnDisk(name, onDisk)) onDisk = std::string(name);
    const int slot = FreeSlot();
    if (slot < 0) return kTooManyFiles;
    struct stat st;
    if (stat(onDisk.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) return kAccessDenied;
    const int fd = open(onDisk.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return OpenError(errno);
    descriptors[slot] = fd;
    handle = slot + kFirstHandle;
    TraceFile("create", onDisk);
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
    return close(fd) == 0 || errno == EINTR ? 0 : kWriteFault;
}

int SaveRecordFile(std::string_view name, const void* data, std::size_t size) {
    if (!PlainName(name)) return kPathNotFound;
    std::string target;
    mode_t mode = 0644;
    if (FindOnDisk(name, target)) {
        struct stat st;
        if (stat(target.c_str(), &st) == 0) {
            if (!S_ISREG(st.st_mode)) return kAccessDenied;
            mode = st.st_mode & 07777;
            // A write-protected record stays as it is, as DOS refused to rewrite it.
            if (access(target.c_str(), W_OK) != 0) return kAccessDenied;
        }
    } else {
        target = std::string(name);
    }
    // A fixed name in the same folder: rename stays within one file system, and a temporary
    // left behind by a crash is simply overwritten next time.
    const std::string temporary = "." + target + ".tmp";
    const int fd =
        open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) return OpenError(errno) == kWriteFault ? kWriteFault : kAccessDenied;
    fchmod(fd, mode);
    int result = 0;
    const auto* bytes = static_cast<const uint8_t*>(data);
    std::size_t done = 0;
    while (result == 0 && done < size) {
        const ssize_t n = write(fd, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            result = n < 0 ? WriteError(errno) : kWriteFault;
        } else {
            done += std::size_t(n);
        }
    }
    if (result == 0 && fsync(fd) != 0) result = kWriteFault;
    if (close(fd) != 0 && result == 0) result = kWriteFault;
    if (result == 0 && rename(temporary.c_str(), target.c_str()) != 0) {
        result = errno == ENOSPC || errno == EDQUOT || errno == EIO ? kWriteFault : kAccessDenied;
    }
    if (result != 0) {
        unlink(temporary.c_str());
        return result;
    }
    // The rename itself reaches the disk with the folder.
    if (const int dir = open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
        fsync(dir);
        close(dir);
    }
    Trace("rename " + temporary + " " + target);
    return 0;
}

}  // namespace pc

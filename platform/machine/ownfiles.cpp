// SPDX-FileCopyrightText: 2026-2027 The Kalvo Valley Reactor Alert developers
//
// SPDX-License-Identifier: GPL-2.0-or-later

#include "platform/machine/ownfiles.h"

#include <fcntl.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace pc {

namespace {

std::string Why(const std::string& path, int error) {
    return path + ": " + std::strerror(error);
}

// What stands under a name that is not a regular file, in words.
std::string NotRegular(const std::string& path, mode_t mode) {
    const char* what = S_ISLNK(mode)                    ? "a symbolic link"
                       : S_ISDIR(mode)                  ? "a folder"
                       : S_ISFIFO(mode)                 ? "a named pipe"
                       : S_ISSOCK(mode)                 ? "a socket"
                       : S_ISCHR(mode) || S_ISBLK(mode) ? "a device"
                                                        : "not a regular file";
    return path + " is " + what + ", not a regular file";
}

std::string Bound(std::size_t bound) {
    if (bound >= (1u << 20) && bound % (1u << 20) == 0) return std::to_string(bound >> 20) + " MB";
    return std::to_string(bound) + " bytes";
}

// The folder a path's file is in, as a path to it, and the file's own name.
void Split(const std::string& path, std::string& folder, std::string& base) {
    const std::size_t slash = path.rfind('/');
    folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    base = slash == std::string::npos ? path : path.substr(slash + 1);
}

bool WriteAll(int fd, std::string_view bytes, int& error) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            error = n < 0 ? errno : EIO;
            return false;
        }
        done += std::size_t(n);
    }
    return true;
}

// On Linux a close that a signal interrupts has closed the descriptor all the same.
bool Close(int fd, int& error) {
    if (close(fd) == 0 || errno == EINTR) return true;
    error = errno;
    return false;
}

int RenameOver(const std::string& from, const std::string& to) {
    for (int tries = 0; tries < 100; ++tries) {
        if (rename(from.c_str(), to.c_str()) == 0) return 0;
        if (errno != EINTR) return errno;
    }
    return EINTR;
}

// A temporary of its own beside `path`: ".NAME.XXXXXX", made exclusively (a name that
// exists, whatever it is, is never opened), with the permissions `mode`.
int MakeTemporary(const std::string& path, mode_t mode, std::string& temporary, int& error) {
    std::string folder, base;
    Split(path, folder, base);
    temporary = (folder == "/" ? "" : folder) + "/." + base + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        error = errno;
        return -1;
    }
    fchmod(fd, mode);
    return fd;
}

mode_t NewFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// What stands under the name before it is replaced: nothing (mode 0), or a regular file
// whose permissions the new one keeps. False, with `error`, for anything else.
bool ReplaceableMode(const std::string& path, mode_t& mode, std::string& error) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = Why(path, errno);
            return false;
        }
        mode = NewFileMode();
        return true;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode) + "; it is left as it is";
        return false;
    }
    mode = st.st_mode & 07777;
    return true;
}

// Opens the file for reading without blocking (a named pipe would wait for a writer) and
// without following a link; -1 unless it is a regular file, with `error` empty when there is
// nothing under the name.
int OpenRegular(const std::string& path, struct stat& st, std::string& error) {
    const int fd = open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        if (errno != ENOENT) error = errno == ELOOP ? NotRegular(path, S_IFLNK) : Why(path, errno);
        return -1;
    }
    if (fstat(fd, &st) != 0) {
        error = Why(path, errno);
    } else if (!S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode);
    }
    if (!error.empty()) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the file is a regular one of this user's that begins with `head`.
bool OwnFile(const std::string& path, std::string_view head) {
    struct stat st;
    std::string error;
    const int fd = OpenRegular(path, st, error);
    if (fd < 0) return false;
    std::string start(head.size(), '\0');
    const ssize_t n = pread(fd, start.data(), start.size(), 0);
    close(fd);
    return st.st_uid == geteuid() && n == ssize_t(head.size()) && start == head;
}

}  // namespace

ReadResult ReadOwnFile(const std::string& path, std::size_t bound, std::string& bytes,
                       std::string& error) {
    bytes.clear();
    error.clear();
    struct stat st;
    const int fd = OpenRegular(path, st, error);
    if (fd < 0) return error.empty() ? ReadResult::Missing : ReadResult::Refused;
    if (std::size_t(st.st_size) > bound) error = path + " is larger than " + Bound(bound);
    // Read to its end, and not past the bound if it grows meanwhile.
    char buffer[65536];
    while (error.empty()) {
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) error = Why(path, errno);
        if (n <= 0) break;
        if (bytes.size() + std::size_t(n) > bound) error = path + " is larger than " + Bound(bound);
        bytes.append(buffer, std::size_t(n));
    }
    close(fd);
    if (error.empty()) return ReadResult::Read;
    bytes.clear();
    return ReadResult::Refused;
}

bool ReadNeededOwnFile(const std::string& path, std::size_t bound, std::string& bytes,
                       std::string& error) {
    const ReadResult read = ReadOwnFile(path, bound, bytes, error);
    if (read == ReadResult::Missing) error = Why(path, ENOENT);
    return read == ReadResult::Read;
}

bool WriteOwnFile(const std::string& path, std::string_view bytes, std::string& error) {
    mode_t mode;
    if (!ReplaceableMode(path, mode, error)) return false;
    std::string temporary;
    int failure = 0;
    const int fd = MakeTemporary(path, mode, temporary, failure);
    if (fd < 0) {
        error = Why(path, failure);
        return false;
    }
    bool done = WriteAll(fd, bytes, failure);
    if (done && fsync(fd) != 0) {
        failure = errno;
        done = false;
    }
    done = Close(fd, failure) && done;
    if (done) {
        failure = RenameOver(temporary, path);
        done = failure == 0;
    }
    if (!done) {
        unlink(temporary.c_str());
        error = Why(path, failure);
    }
    return done;
}

int CreateOwnFile(const std::string& path, std::string_view ownHead, std::string& error) {
    struct stat st;
    if (lstat(path.c_str(), &st) != 0) {
        if (errno != ENOENT) {
            error = Why(path, errno);
            return -1;
        }
        // A new file, made exclusively: whatever comes to stand under the name meanwhile
        // is not written through.
        const int fd =
            open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd < 0) error = Why(path, errno);
        return fd;
    }
    if (!S_ISREG(st.st_mode)) {
        error = NotRegular(path, st.st_mode);
        return -1;
    }
    // Only a file of the program's own, made by this user, is replaced.
    if (!OwnFile(path, ownHead)) {
        error = path + " is not a file this program made";
        return -1;
    }
    std::string temporary;
    int failure = 0;
    const int fd = MakeTemporary(path, st.st_mode & 07777, temporary, failure);
    if (fd >= 0) failure = RenameOver(temporary, path);
    if (fd < 0 || failure != 0) {
        if (fd >= 0) {
            close(fd);
            unlink(temporary.c_str());
        }
        error = Why(path, failure);
        return -1;
    }
    return fd;
}

bool WriteOwnBytes(int fd, const std::string& path, std::string_view bytes, std::string& error) {
    int failure = 0;
    if (WriteAll(fd, bytes, failure)) return true;
    error = Why(path, failure);
    return false;
}

bool CloseOwnFile(int fd, const std::string& path, std::string& error) {
    int failure = 0;
    if (Close(fd, failure)) return true;
    error = Why(path, failure);
    return false;
}

}  // namespace pc

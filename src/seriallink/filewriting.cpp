/*
 * Replaces a file through a mkstemp temporary beside it that is written, synced and then renamed
 * over the target. It also tells whether an existing regular file is closed to writing, by its
 * mode bits or an effective-ID access check.
 */
#include "filewriting.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// write may take fewer bytes than asked, so this loops on the rest; EINTR retries the same slice,
// any other error gives false.
bool writeAll(int fd, const std::string& bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

} // namespace

bool WriteFileReplacing(const std::string& path, const std::string& bytes)
{
    struct stat old {};
    // Only a regular file's mode is carried over; a missing path or a directory counts as a new
    // file.
    const bool exists = ::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode);
    const std::string pattern = path + ".XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back(0);
    const int fd = ::mkstemp(name.data());
    if (fd < 0) return false;
    // mkstemp makes the file 0600; a new file gets the usual mode instead.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    bool ok = ::fchmod(fd, exists ? old.st_mode & 0777 : 0666 & ~mask) == 0;
    // Each later step still runs after an earlier failure, so the descriptor is always closed;
    // only the rename needs every step before it to succeed.
    ok = writeAll(fd, bytes) && ok;
    ok = ::fsync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    ok = ok && std::rename(name.data(), path.c_str()) == 0;
    if (!ok) ::unlink(name.data());
    return ok;
}

bool IsWriteProtected(const std::string& path)
{
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
    // AT_EACCESS checks with the effective IDs, matching what this process may actually do.
    return (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0 ||
           ::faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0;
}

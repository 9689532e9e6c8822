#include "frame/posix/FileAttributes.h"

#include <algorithm>
#include <cerrno>
#include <string>
#include <sys/xattr.h>
#include <unistd.h>
#include <vector>

namespace {

// Reads a list or a value whose size is only known by asking; it may grow between the two calls.
template <typename Call>
bool ReadSized(std::string& bytes, Call call) {
    for (;;) {
        const ssize_t size = call(nullptr, 0);
        if (size < 0)
            return false;
        bytes.resize(static_cast<size_t>(size));
        const ssize_t got = call(bytes.data(), bytes.size());
        if (got >= 0) {
            bytes.resize(static_cast<size_t>(got));
            return true;
        }
        if (errno != ERANGE)
            return false;
    }
}

// The names of the extended attributes, or none where the file system keeps no attributes.
bool Names(std::vector<std::string>& names, auto list) {
    std::string bytes;
    if (!ReadSized(bytes, list))
        return errno == ENOTSUP;
    for (size_t start = 0; start < bytes.size();) {
        const size_t end = bytes.find('\0', start);
        names.push_back(bytes.substr(start, end - start));
        start = end + 1;
    }
    return true;
}

bool CopyExtendedAttributes(const char* from, int to) {
    std::vector<std::string> wanted, present;
    if (!Names(wanted, [&](char* list, size_t size) { return ::listxattr(from, list, size); }) ||
        !Names(present, [&](char* list, size_t size) { return ::flistxattr(to, list, size); }))
        return false;
    for (const std::string& name : present)
        if (std::find(wanted.begin(), wanted.end(), name) == wanted.end() &&
            ::fremovexattr(to, name.c_str()) != 0)
            return false;
    for (const std::string& name : wanted) {
        std::string value;
        if (!ReadSized(value,
                       [&](char* bytes, size_t size) {
                           return ::getxattr(from, name.c_str(), bytes, size);
                       }) ||
            ::fsetxattr(to, name.c_str(), value.data(), value.size(), 0) != 0)
            return false;
    }
    return true;
}

} // namespace

bool CopyAttributes(const char* from, const struct stat& status, int to) {
    struct stat current;
    if (::fstat(to, &current) != 0)
        return false;
    // The owner first: giving a file away clears its set-user and set-group bits, which the
    // permission bits then bring back.
    if ((current.st_uid != status.st_uid || current.st_gid != status.st_gid) &&
        ::fchown(to, status.st_uid, status.st_gid) != 0)
        return false;
    if (!CopyExtendedAttributes(from, to))
        return false;
    // Last, since setting an access list sets the group bits to its mask; the mask and the bits
    // are the same on `from`, so they agree again.
    return ::fchmod(to, status.st_mode & 07777) == 0;
}

#include "frame/posix/TemporaryFile.h"

#include "frame/posix/DescriptorPath.h"
#include "frame/posix/SignalCleanup.h"
#include "frame/posix/SystemCalls.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <string_view>

namespace {

// A hidden name that no one can guess, made from the destination's name `name`, cut to fit
// where that is as long as a name may be. Empty with errno set where the system gives no random
// bytes: a name that others could guess would let them take it first.
std::string HiddenName(const std::string& name) {
    constexpr std::string_view letters =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char random[8];
    ssize_t got;
    while ((got = g_systemCalls.getrandom(random, sizeof random, 0)) < 0 && errno == EINTR) {
    }
    if (got != sizeof random)
        return ""; // so few bytes come whole or not at all
    std::string unique = ".";
    for (const unsigned char byte : random)
        unique += letters[byte % letters.size()];
    return "." + name.substr(0, NAME_MAX - 1 - unique.size()) + unique;
}

std::string Beside(const OpenFolder& folder, const std::string& name) {
    return folder.path == "/" ? "/" + name : folder.path + "/" + name;
}

// Whether `name` in `folder` is still the file `replaced`, or still names nothing.
bool StillNames(const OpenFolder& folder, const std::string& name, const struct stat* replaced) {
    struct stat status;
    if (g_systemCalls.fstatat(folder.descriptor, name.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0)
        return !replaced && errno == ENOENT;
    return replaced && status.st_dev == replaced->st_dev && status.st_ino == replaced->st_ino;
}

// Renames `from` over `name`, once the name is seen to be the file decided on.
int RenameOver(const OpenFolder& folder, const std::string& from, const std::string& name,
               const struct stat* replaced) {
    if (!StillNames(folder, name, replaced))
        return EAGAIN;
    return g_systemCalls.renameat(folder.descriptor, from.c_str(), folder.descriptor,
                                  name.c_str()) == 0
               ? 0
               : errno;
}

} // namespace

std::string TemporaryFolderPath() {
    const char* folder = std::getenv("TMPDIR");
    return folder && *folder ? folder : "/tmp";
}

int CreateTemporary(const OpenFolder& folder, const std::string& name, mode_t mode,
                    CString& namedPath) {
    const int unnamed =
        g_systemCalls.openat(folder.descriptor, ".", O_TMPFILE | O_RDWR | O_CLOEXEC, mode);
    if (unnamed >= 0 || (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL))
        return unnamed;
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = HiddenName(name);
        if (hidden.empty())
            break;
        namedPath = Beside(folder, hidden).c_str();
        SignalCleanup::Lock lock;
        if (!SignalCleanup::Remember(namedPath)) {
            errno = EMFILE;
            break;
        }
        const int named =
            g_systemCalls.openat(folder.descriptor, hidden.c_str(),
                                 O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (named >= 0)
            return named;
        SignalCleanup::Forget(namedPath);
        if (errno != EEXIST)
            break;
    }
    const int reason = errno;
    namedPath.Empty();
    errno = reason;
    return -1;
}

void RemoveTemporary(CString& namedPath) {
    if (namedPath.IsEmpty())
        return;
    SignalCleanup::Lock lock;
    g_systemCalls.unlinkat(AT_FDCWD, namedPath, 0);
    SignalCleanup::Forget(namedPath);
    namedPath.Empty();
}

int PutInPlace(int descriptor, CString& namedPath, const OpenFolder& folder,
               const std::string& name, const struct stat* replaced) {
    if (!namedPath.IsEmpty()) {
        // From then on no signal removes it.
        SignalCleanup::Lock lock;
        const std::string from(namedPath);
        const int reason = RenameOver(folder, from.substr(from.rfind('/') + 1), name, replaced);
        if (reason == 0) {
            SignalCleanup::Forget(namedPath);
            namedPath.Empty();
        }
        return reason;
    }
    const std::string self = SelfPath(descriptor);
    if (!replaced) {
        if (g_systemCalls.linkat(AT_FDCWD, self.c_str(), folder.descriptor, name.c_str(),
                                 AT_SYMLINK_FOLLOW) == 0)
            return 0;
        return errno == EEXIST ? EAGAIN : errno; // someone put a file there meanwhile
    }
    for (int attempt = 0; attempt < 100; ++attempt) {
        const std::string hidden = HiddenName(name);
        if (hidden.empty())
            return errno;
        const std::string hiddenPath = Beside(folder, hidden);
        SignalCleanup::Lock lock;
        if (!SignalCleanup::Remember(hiddenPath.c_str()))
            return EMFILE;
        if (g_systemCalls.linkat(AT_FDCWD, self.c_str(), folder.descriptor, hidden.c_str(),
                                 AT_SYMLINK_FOLLOW) != 0) {
            const int reason = errno;
            SignalCleanup::Forget(hiddenPath.c_str());
            if (reason == EEXIST)
                continue;
            return reason;
        }
        const int reason = RenameOver(folder, hidden, name, replaced);
        if (reason != 0)
            g_systemCalls.unlinkat(folder.descriptor, hidden.c_str(), 0);
        SignalCleanup::Forget(hiddenPath.c_str());
        return reason;
    }
    return EEXIST;
}

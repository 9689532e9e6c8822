#include "frame/posix/OpenFileTable.h"

#include <algorithm>
#include <mutex>
#include <vector>

namespace {

struct OpenFile {
    int descriptor;
    dev_t device;
    ino_t inode;
};

// A program holds two or three files open a conversion: a list beats any index. Conversions may
// run on several threads at once.
std::mutex g_mutex;
std::vector<OpenFile> g_openFiles;

bool Holds(const struct stat& status) {
    return std::any_of(g_openFiles.begin(), g_openFiles.end(), [&](const OpenFile& file) {
        return file.device == status.st_dev && file.inode == status.st_ino;
    });
}

} // namespace

bool OpenFileTable::Contains(const struct stat& status) {
    std::lock_guard lock(g_mutex);
    return Holds(status);
}

bool OpenFileTable::Add(int descriptor, const struct stat& status) {
    std::lock_guard lock(g_mutex);
    if (Holds(status))
        return false;
    g_openFiles.push_back({descriptor, status.st_dev, status.st_ino});
    return true;
}

void OpenFileTable::Remove(int descriptor) {
    std::lock_guard lock(g_mutex);
    std::erase_if(g_openFiles, [&](const OpenFile& file) { return file.descriptor == descriptor; });
}

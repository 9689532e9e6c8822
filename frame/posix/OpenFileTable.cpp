#include "frame/posix/OpenFileTable.h"

#include <algorithm>
#include <vector>

namespace {

struct OpenFile {
    int descriptor;
    dev_t device;
    ino_t inode;
};

// A program holds two or three files open at a time: a list beats any index.
std::vector<OpenFile> g_openFiles;

} // namespace

bool OpenFileTable::Contains(const struct stat& status) {
    return std::any_of(g_openFiles.begin(), g_openFiles.end(), [&](const OpenFile& file) {
        return file.device == status.st_dev && file.inode == status.st_ino;
    });
}

void OpenFileTable::Add(int descriptor, const struct stat& status) {
    g_openFiles.push_back({descriptor, status.st_dev, status.st_ino});
}

void OpenFileTable::Remove(int descriptor) {
    std::erase_if(g_openFiles, [&](const OpenFile& file) { return file.descriptor == descriptor; });
}

// The inode that a path names now: a file written in place keeps it, a replaced one does not.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>

inline ino_t Inode(const std::string& path) {
    struct stat status = {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
}

// Which file a path names, and which entry of which folder: what tells two spellings of one file
// apart from two files. `./a.txt`, a hard link and a symbolic link to a.txt all name one file;
// on Windows `A.TXT` names the same entry as `a.txt`.
#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>

// The file itself, its links followed: the device (the volume on Windows) and its number there.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t file = 0;
    friend auto operator<=>(const FileIdentity&, const FileIdentity&) = default;
};

// A name in a folder, whether or not a file bears it yet: the folder's identity and the last
// component of the path, as the file system compares names (on Windows regardless of case).
struct EntryIdentity {
    FileIdentity folder;
    std::string name;
    friend auto operator<=>(const EntryIdentity&, const EntryIdentity&) = default;
};

// Nothing when the file, or for an entry its folder, cannot be looked at.
std::optional<FileIdentity> IdentityOfFile(const char* path);
std::optional<EntryIdentity> IdentityOfEntry(const char* path);

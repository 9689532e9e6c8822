// A fresh folder under the system's temporary folder, removed with everything in it at the end.
#pragma once

#include <string>

class TemporaryFolder {
public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // The path of `name` inside the folder.
    std::string operator/(const std::string& name) const { return m_path + "\\" + name; }

    // The names of the folder's entries, sorted.
    std::string Listing() const;

    static void WriteFile(const std::string& path, const std::string& content);
    static std::string ReadFile(const std::string& path);

private:
    std::string m_path;
};

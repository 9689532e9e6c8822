/*
 * Puts test inputs into the fixture's folder, runs the macro conversion on given paths, and reads
 * back one file or a snapshot of the whole folder. Files are opened in binary mode both ways, so
 * line ends and control bytes compare exactly.
 */
#include "ConversionFixture.h"

#include <fstream>
#include <iterator>

std::string ConversionTest::PathOf(const std::string& name) const {
    return (m_folder / name).string();
}

void ConversionTest::WriteFile(const std::string& name, const std::string& bytes) const {
    std::ofstream file(m_folder / name, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good());
}

std::string ConversionTest::ReadFile(const std::string& name) const {
    std::ifstream file(m_folder / name, std::ios::binary);
    // A file that cannot be opened fails the test but still yields an empty string, since a fatal
    // assertion cannot leave a function that returns a value.
    EXPECT_TRUE(file.good()) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> ConversionTest::FolderContent() const {
    std::map<std::string, std::string> content;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder)) {
        const std::string name = entry.path().lexically_relative(m_folder).generic_string();
        // Folders get a marker, so a stray empty one still changes the map.
        content[name] = entry.is_regular_file() ? ReadFile(name) : "(folder)";
    }
    return content;
}

ConversionOutcome ConversionTest::Convert(const std::string& input, const std::string& output,
                                          const ConversionSizes& sizes) {
    return ConvertMacroFile(input.c_str(), output.c_str(), sizes);
}

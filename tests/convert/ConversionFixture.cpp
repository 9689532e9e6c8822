#include "ConversionFixture.h"

#include "convert/MacroConverter.h"
#include "convert/MacroRecord.h"

#include <fstream>
#include <iterator>
#include <random>

void PrintTo(const ShownMessage& message, std::ostream* out) {
    *out << ::testing::PrintToString(message.text) << " caption "
         << ::testing::PrintToString(message.caption) << " type " << message.type;
}

int CRecordingWnd::MessageBoxA(const char* text, const char* caption, UINT type) {
    m_messages.push_back({text, caption ? caption : "(null)", type});
    return IDOK;
}

void ConversionTest::SetUp() {
    std::random_device random;
    m_folder = std::filesystem::temp_directory_path() /
               ("vantrel-convert-test-" + std::to_string(random()) + std::to_string(random()));
    ASSERT_TRUE(std::filesystem::create_directory(m_folder));
    m_thread.m_pMainWnd = &m_owner;
}

void ConversionTest::TearDown() {
    std::filesystem::remove_all(m_folder);
}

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
    EXPECT_TRUE(file.good()) << name;
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::map<std::string, std::string> ConversionTest::FolderContent() const {
    std::map<std::string, std::string> content;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(m_folder)) {
        const std::string name = entry.path().lexically_relative(m_folder).generic_string();
        content[name] = entry.is_regular_file() ? ReadFile(name) : "(folder)";
    }
    return content;
}

std::vector<ShownMessage> ConversionTest::Convert(const std::string& input,
                                                  const std::string& output) {
    m_owner.m_messages.clear();
    CMacroConverter(input.c_str(), output.c_str()).Convert();
    return m_owner.m_messages;
}

std::vector<ShownMessage> ConversionTest::Error(const std::string& text) {
    return {{text, "Error", MB_ICONERROR}};
}

std::string MacroFile(const std::vector<std::uint32_t>& records, const std::string& extension) {
    std::string file(MacroSignature);
    char word[4];
    StoreLittleEndian(static_cast<std::uint32_t>(extension.size()), word);
    file.append(word, 4);
    file += extension;
    for (std::uint32_t record : records) {
        StoreLittleEndian(record, word);
        file.append(word, 4);
    }
    return file;
}

// A temporary folder, a thread object whose main window records the message boxes it is asked
// to show, and helpers to convert between files in the folder and look at what came out.
#pragma once

#include "frame/WinThread.h"
#include "frame/Wnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct ShownMessage {
    std::string text;
    std::string caption;
    UINT type;

    friend bool operator==(const ShownMessage&, const ShownMessage&) = default;
};

void PrintTo(const ShownMessage& message, std::ostream* out);

class CRecordingWnd : public CWnd {
public:
    int MessageBoxA(const char* text, const char* caption, UINT type) override;

    std::vector<ShownMessage> m_messages;
};

class ConversionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    std::string PathOf(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

    // Every file of the folder, by name, with its content.
    std::map<std::string, std::string> FolderContent() const;

    // Converts `input` to `output` (paths as given) and returns the messages shown.
    std::vector<ShownMessage> Convert(const std::string& input, const std::string& output);

    // The one error box a failure shows.
    static std::vector<ShownMessage> Error(const std::string& text);

    std::filesystem::path m_folder;
    CRecordingWnd m_owner;
    CWinThread m_thread;
};

// A binary macro file: the header with an extension of `extension`, then `records`.
std::string MacroFile(const std::vector<std::uint32_t>& records, const std::string& extension = "");

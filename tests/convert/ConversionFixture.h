// A temporary folder, a recording owner for the message boxes, and helpers to convert between
// files in the folder and look at what came out.
#pragma once

#include "tests/support/FirstDifference.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/RecordingOwner.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

class ConversionTest : public ::testing::Test {
protected:
    std::string PathOf(const std::string& name) const;
    void WriteFile(const std::string& name, const std::string& bytes) const;
    std::string ReadFile(const std::string& name) const;

    // Every file of the folder, by name, with its content.
    std::map<std::string, std::string> FolderContent() const;

    // Converts `input` to `output` (paths as given) and returns the messages shown.
    std::vector<ShownMessage> Convert(const std::string& input, const std::string& output);

    // The one error box a failure shows.
    static std::vector<ShownMessage> Error(const std::string& text);

    TempFolder m_temporary;
    const std::filesystem::path m_folder = m_temporary.Path();
    RecordingOwner m_owner;
};

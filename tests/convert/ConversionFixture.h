// A temporary folder and helpers to convert between files in the folder and look at what came
// out.
#pragma once

#include "convert/MacroConversion.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/MacroBuilders.h"
#include "tests/support/Outcomes.h"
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

    // Converts `input` to `output` (paths as given) in `sizes` and returns the outcome.
    static ConversionOutcome Convert(const std::string& input, const std::string& output,
                                     const ConversionSizes& sizes = {});

    TempFolder m_temporary;
    const std::filesystem::path m_folder = m_temporary.Path();
};

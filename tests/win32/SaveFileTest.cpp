// CSaveFile on Windows: the destination changes only on Commit, keeps its attributes, and is
// refused where overwriting it in place would have been refused.
#include "TemporaryFolder.h"

#include "frame/SaveFile.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

namespace {
class SaveFileTest : public ::testing::Test {
protected:
    TemporaryFolder m_folder;
    const std::string m_strDestination = m_folder / "a.txt";
};

TEST_F(SaveFileTest, CommitReplacesTheDestinationAndKeepsItsAttributes) {
    TemporaryFolder::WriteFile(m_strDestination, "old content");
    SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_HIDDEN);
    CSaveFile file;
    ASSERT_TRUE(file.Open(m_strDestination.c_str()));
    file.Write("new", 3);
    EXPECT_EQ(TemporaryFolder::ReadFile(m_strDestination), "old content");

    file.Commit();
    EXPECT_EQ(TemporaryFolder::ReadFile(m_strDestination), "new");
    EXPECT_TRUE(GetFileAttributesA(m_strDestination.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(m_folder.Listing(), "a.txt");
}

TEST_F(SaveFileTest, CommitCreatesAMissingDestination) {
    CSaveFile file;
    ASSERT_TRUE(file.Open(m_strDestination.c_str()));
    file.Write("new", 3);
    EXPECT_EQ(GetFileAttributesA(m_strDestination.c_str()), INVALID_FILE_ATTRIBUTES);
    file.Commit();
    EXPECT_EQ(TemporaryFolder::ReadFile(m_strDestination), "new");
    EXPECT_EQ(m_folder.Listing(), "a.txt");
}

TEST_F(SaveFileTest, WithoutCommitTheTemporaryFileGoes) {
    TemporaryFolder::WriteFile(m_strDestination, "old content");
    {
        CSaveFile file;
        ASSERT_TRUE(file.Open(m_strDestination.c_str()));
        file.Write("new", 3);
        EXPECT_NE(m_folder.Listing(), "a.txt");
    }
    EXPECT_EQ(TemporaryFolder::ReadFile(m_strDestination), "old content");
    EXPECT_EQ(m_folder.Listing(), "a.txt");
    {
        CSaveFile file;
        ASSERT_TRUE(file.Open((m_folder / "b.txt").c_str()));
    }
    EXPECT_EQ(m_folder.Listing(), "a.txt");
}

TEST_F(SaveFileTest, RefusesWhatCannotBeOverwrittenAndTouchesNothing) {
    const std::string input = m_folder / "input.mac";
    struct Case {
        const char* situation;
        std::string destination;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        {"missing folder", m_folder / "missing\\a.txt", [] {}},
        {"folder", m_folder / "folder",
         [&] { CreateDirectoryA((m_folder / "folder").c_str(), nullptr); }},
        {"read-only file", m_strDestination,
         [&] {
             TemporaryFolder::WriteFile(m_strDestination, "kept");
             SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_READONLY);
         }},
        {"the input itself", input, [] {}},
        {"a hard link to the input", m_folder / "link.mac",
         [&] { CreateHardLinkA((m_folder / "link.mac").c_str(), input.c_str(), nullptr); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        TemporaryFolder::WriteFile(input, "input");
        test.prepare();
        const std::string listing = m_folder.Listing();
        {
            CFile held; // the input of a conversion
            ASSERT_TRUE(held.Open(input.c_str(), CFile::modeRead | CFile::typeBinary));
            CSaveFile file;
            CFileException error(CFileException::reading, "", "");
            EXPECT_FALSE(file.Open(test.destination.c_str(), &error));
            EXPECT_EQ(error.m_operation, CFileException::writing);
            EXPECT_EQ(error.m_strFileName, test.destination.c_str());
            EXPECT_FALSE(error.m_strReason.IsEmpty());
        }
        EXPECT_EQ(m_folder.Listing(), listing);
        EXPECT_EQ(TemporaryFolder::ReadFile(input), "input");
    }
    EXPECT_EQ(TemporaryFolder::ReadFile(m_strDestination), "kept");
}

TEST_F(SaveFileTest, ADeviceIsWrittenStraightThrough) {
    CSaveFile file;
    ASSERT_TRUE(file.Open("NUL"));
    file.Write("P 5 7\r\n", 7);
    file.Commit();
    EXPECT_EQ(m_folder.Listing(), "");
}
} // namespace

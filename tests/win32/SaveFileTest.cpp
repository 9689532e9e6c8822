// CSaveFile on Windows: the destination changes only on Commit, keeps its attributes, and is
// refused where overwriting it in place would have been refused.
#include "frame/SaveFile.h"

#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <functional>
#include <string>

namespace {
class SaveFileTest : public ::testing::Test {
protected:
    TempFolder m_folder;
    const std::string m_strDestination = m_folder / "a.txt";
};

TEST_F(SaveFileTest, CommitReplacesTheDestinationAndKeepsItsAttributes) {
    WriteBytes(m_strDestination, "old content");
    SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_HIDDEN);
    CSaveFile file;
    ASSERT_TRUE(file.Open(m_strDestination.c_str()));
    file.Write("new", 3);
    EXPECT_EQ(ReadBytes(m_strDestination), "old content");

    file.Commit();
    EXPECT_EQ(ReadBytes(m_strDestination), "new");
    EXPECT_TRUE(GetFileAttributesA(m_strDestination.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
}

TEST_F(SaveFileTest, CommitCreatesAMissingDestination) {
    CSaveFile file;
    ASSERT_TRUE(file.Open(m_strDestination.c_str()));
    file.Write("new", 3);
    EXPECT_EQ(GetFileAttributesA(m_strDestination.c_str()), INVALID_FILE_ATTRIBUTES);
    file.Commit();
    EXPECT_EQ(ReadBytes(m_strDestination), "new");
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
}

TEST_F(SaveFileTest, WithoutCommitTheTemporaryFileGoes) {
    WriteBytes(m_strDestination, "old content");
    {
        CSaveFile file;
        ASSERT_TRUE(file.Open(m_strDestination.c_str()));
        file.Write("new", 3);
        EXPECT_NE(m_folder.Names(), std::set<std::string>{"a.txt"});
    }
    EXPECT_EQ(ReadBytes(m_strDestination), "old content");
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
    {
        CSaveFile file;
        ASSERT_TRUE(file.Open((m_folder / "b.txt").c_str()));
    }
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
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
             WriteBytes(m_strDestination, "kept");
             SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_READONLY);
         }},
        {"the input itself", input, [] {}},
        {"a hard link to the input", m_folder / "link.mac",
         [&] { CreateHardLinkA((m_folder / "link.mac").c_str(), input.c_str(), nullptr); }},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.situation);
        WriteBytes(input, "input");
        test.prepare();
        const std::set<std::string> names = m_folder.Names();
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
        EXPECT_EQ(m_folder.Names(), names);
        EXPECT_EQ(ReadBytes(input), "input");
    }
    EXPECT_EQ(ReadBytes(m_strDestination), "kept");
    SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_NORMAL); // so the folder can go
}

TEST_F(SaveFileTest, ADeviceIsWrittenStraightThrough) {
    CSaveFile file;
    ASSERT_TRUE(file.Open("NUL"));
    file.Write("P 5 7\r\n", 7);
    file.Commit();
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{});
}
} // namespace

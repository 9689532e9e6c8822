// CSaveFile on Windows: the destination held from the open to the commit, attributes and hard
// links kept, paths as long as the system accepts, and every failure of the commit's system
// calls leaving the destination and its folder as they were.
#include "convert/ConversionOutcome.h"
#include "frame/SaveFile.h"
#include "frame/SystemMessage.h"

#include "tests/frame/Save.h"
#include "tests/support/FirstDifference.h"
#include "tests/support/TempFolder.h"
#include "tests/support/WindowsSystemCallFaults.h"

#include <gtest/gtest.h>

#include <windows.h>

#include <sddl.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace {
// Another program's handle on `path`.
HANDLE OpenElsewhere(const std::string& path, DWORD access, DWORD sharing) {
    return CreateFileA(path.c_str(), access, sharing, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
}

// The number that tells a file apart from every other on its volume, whatever its name.
ULONGLONG FileIndex(const std::string& path) {
    const HANDLE file = OpenElsewhere(path, FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE);
    BY_HANDLE_FILE_INFORMATION information = {};
    GetFileInformationByHandle(file, &information);
    CloseHandle(file);
    return (ULONGLONG(information.nFileIndexHigh) << 32) | information.nFileIndexLow;
}

BOOL SetAccessList(const std::string& path, const char* accessList) {
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorA(accessList, SDDL_REVISION_1,
                                                              &descriptor, nullptr))
        return FALSE;
    const BOOL set = SetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor);
    LocalFree(descriptor);
    return set;
}

// The file's access list in the string form.
std::string AccessList(const std::string& path) {
    DWORD size = 0;
    GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, nullptr, 0, &size);
    std::vector<char> descriptor(size);
    if (!GetFileSecurityA(path.c_str(), DACL_SECURITY_INFORMATION, descriptor.data(), size, &size))
        return "";
    char* text = nullptr;
    ConvertSecurityDescriptorToStringSecurityDescriptorA(descriptor.data(), SDDL_REVISION_1,
                                                         DACL_SECURITY_INFORMATION, &text, nullptr);
    const std::string accessList = text ? text : "";
    LocalFree(text);
    return accessList;
}

class SaveFileWindows : public SystemCallFaults {
protected:
    ~SaveFileWindows() override {
        for (const std::wstring& path : s_created)
            EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES)
                << "a temporary file was left behind";
        s_created.clear();
    }

    // Records every new file the save file creates, so that the test can find any left behind.
    static void RecordCreatedFiles() { g_systemCalls.createFileW = CreateAndRecord; }

    static HANDLE WINAPI CreateAndRecord(LPCWSTR path, DWORD access, DWORD sharing,
                                         LPSECURITY_ATTRIBUTES security, DWORD creation,
                                         DWORD flags, HANDLE templateFile) {
        if (creation == CREATE_NEW)
            s_created.push_back(path);
        return s_system.createFileW(path, access, sharing, security, creation, flags, templateFile);
    }

    // Creates files everywhere but in a folder whose name holds s_strRefusingFolder.
    static HANDLE WINAPI CreateOutsideTheRefusingFolder(LPCWSTR path, DWORD access, DWORD sharing,
                                                        LPSECURITY_ATTRIBUTES security,
                                                        DWORD creation, DWORD flags,
                                                        HANDLE templateFile) {
        if (std::wstring(path).find(s_strRefusingFolder) != std::wstring::npos) {
            SetLastError(ERROR_ACCESS_DENIED);
            return INVALID_HANDLE_VALUE;
        }
        return CreateAndRecord(path, access, sharing, security, creation, flags, templateFile);
    }

    // A volume without hard links (FAT) on a system that cannot take off the mark a file was
    // created with (Windows before 10 version 1809, Wine).
    static void LoseHardLinksAndTheUnmarking() {
        FailAfter<&SystemCalls::setFileLinkInformation>(0, ERROR_NOT_SUPPORTED);
        g_systemCalls.setFileInformationByHandle = RefuseTheUnmarking;
    }

    static BOOL WINAPI RefuseTheUnmarking(HANDLE file, FILE_INFO_BY_HANDLE_CLASS kind,
                                          LPVOID information, DWORD size) {
        if (kind == static_cast<FILE_INFO_BY_HANDLE_CLASS>(21)) { // FileDispositionInfoEx
            SetLastError(ERROR_INVALID_PARAMETER);
            return FALSE;
        }
        return s_system.setFileInformationByHandle(file, kind, information, size);
    }

    static inline std::vector<std::wstring> s_created;
    static inline std::wstring s_strRefusingFolder;
    TempFolder m_folder;
    const std::string m_strDestination = m_folder / "a.txt";
};

TEST_F(SaveFileWindows, CommitReplacesTheDestinationAndKeepsItsAttributesAndAccessList) {
    WriteBytes(m_strDestination, "old content");
    SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_HIDDEN);
    // Everyone may read it, and nobody but its owner and the administrators may change it.
    const char* accessList = "D:P(A;;FR;;;WD)(A;;FA;;;BA)(A;;FA;;;OW)";
    ASSERT_TRUE(SetAccessList(m_strDestination, accessList));
    const std::string before = AccessList(m_strDestination);
    Save(m_strDestination, "new");
    EXPECT_EQ(ReadBytes(m_strDestination), "new");
    EXPECT_TRUE(GetFileAttributesA(m_strDestination.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(AccessList(m_strDestination), before);
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
}

// Without hard links and without a way to unmark the temporary file, a copy made to be kept is
// renamed over the destination: still old or new, with its attributes and access list.
TEST_F(SaveFileWindows, AVolumeWithoutHardLinksTakesTheSaveOnAnySystem) {
    const char* accessList = "D:P(A;;FR;;;WD)(A;;FA;;;BA)(A;;FA;;;OW)";
    RecordCreatedFiles();
    LoseHardLinksAndTheUnmarking();
    Save(m_strDestination, "new");
    EXPECT_EQ(ReadBytes(m_strDestination), "new");

    SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_HIDDEN);
    ASSERT_TRUE(SetAccessList(m_strDestination, accessList));
    const std::string before = AccessList(m_strDestination);
    Save(m_strDestination, std::string(3 << 20, 'x'));
    EXPECT_TRUE(FileHolds(m_strDestination, std::string(3 << 20, 'x')));
    EXPECT_TRUE(GetFileAttributesA(m_strDestination.c_str()) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(AccessList(m_strDestination), before);
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
}

// The same on a real FAT volume, an image that scripts/test-windows.sh mounts as a drive: Wine
// makes no hard link there and takes no file's mark off.
TEST_F(SaveFileWindows, ARealFatVolumeTakesTheSave) {
    const char* fatFolder = std::getenv("VANTREL_FAT_FOLDER");
    if (!fatFolder)
        GTEST_SKIP() << "no FAT volume mounted as a drive (VANTREL_FAT_FOLDER)";
    const TempFolder folder(fatFolder);
    const std::string destination = folder / "a.txt";
    RecordCreatedFiles();
    for (const std::string& content : {std::string("new"), std::string(3 << 20, 'x')}) {
        Save(destination, content);
        EXPECT_TRUE(FileHolds(destination, content));
    }
    EXPECT_EQ(folder.Names(), std::set<std::string>{"a.txt"});
}

TEST_F(SaveFileWindows, ADeviceIsWrittenStraightThrough) {
    CSaveFile file;
    ASSERT_TRUE(file.Open("NUL"));
    file.Write("P 5 7\r\n", 7);
    file.Commit();
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{});
}

// Readers that let others write may look at the old content while it is being replaced; nobody
// may write it or take it away meanwhile.
TEST_F(SaveFileWindows, TheDestinationIsHeldAgainstOtherWritersUntilTheCommit) {
    WriteBytes(m_strDestination, "old");
    constexpr DWORD everything = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    CSaveFile file;
    ASSERT_TRUE(file.Open(m_strDestination.c_str()));
    EXPECT_EQ(OpenElsewhere(m_strDestination, GENERIC_WRITE, everything), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_SHARING_VIOLATION));
    const HANDLE reader = OpenElsewhere(m_strDestination, GENERIC_READ, everything);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE);
    CloseHandle(reader);
    file.Write("new", 3);
    file.Commit();
    EXPECT_EQ(ReadBytes(m_strDestination), "new");
    const HANDLE writer = OpenElsewhere(m_strDestination, GENERIC_WRITE, everything);
    EXPECT_NE(writer, INVALID_HANDLE_VALUE);
    CloseHandle(writer);
}

TEST_F(SaveFileWindows, ADestinationAnotherProgramHoldsIsRefusedBeforeAnyWork) {
    struct Case {
        const char* holder;
        DWORD access;
        DWORD sharing;
    };
    const Case cases[] = {
        {"a reader that lets nobody write", GENERIC_READ, FILE_SHARE_READ},
        {"a reader that lets nobody delete", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE},
        {"a writer", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE},
    };
    WriteBytes(m_strDestination, "old");
    RecordCreatedFiles();
    for (const Case& test : cases) {
        SCOPED_TRACE(test.holder);
        const HANDLE holder = OpenElsewhere(m_strDestination, test.access, test.sharing);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        CSaveFile file;
        CFileException error(CFileException::reading, "");
        EXPECT_FALSE(file.Open(m_strDestination.c_str(), &error));
        EXPECT_EQ(error.m_operation, CFileException::writing);
        EXPECT_EQ(error.m_strFileName, m_strDestination.c_str());
        EXPECT_EQ(s_created, std::vector<std::wstring>{});
        CloseHandle(holder);
    }
    EXPECT_EQ(ReadBytes(m_strDestination), "old");
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
}

// Every path the system accepts takes a save, however little room it leaves for another name
// beside it: the longest name in a drive's root folder, and the longest path.
TEST_F(SaveFileWindows, TheLongestPathsAreSavedToo) {
    const std::string root = m_folder.Path().root_path().string();
    const std::string longestName =
        std::string(255 - m_folder.Path().filename().string().size(), 'n') +
        m_folder.Path().filename().string();
    const std::string folder = m_folder.Path().string() + "\\";
    const std::string longestPath = folder + std::string(MAX_PATH - 1 - folder.size(), 'p');
    for (const std::string& path : {root + longestName, longestPath}) {
        for (const bool exists : {false, true}) {
            SCOPED_TRACE(path.size());
            if (exists)
                WriteBytes(path, "old content");
            Save(path, "new");
            EXPECT_EQ(ReadBytes(path), "new");
            EXPECT_TRUE(DeleteFileA(path.c_str()));
        }
    }
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{});
}

// Replacing a file with other names would leave them the old content, and one whose links or
// attributes the open could not read may be such a file: it is written over in place instead,
// through a temporary file elsewhere that goes afterwards. The open reads the destination's
// facts three times: whether it is read-only, its links, then its attributes.
TEST_F(SaveFileWindows, ADestinationThatMayLoseSomethingIsWrittenInPlace) {
    struct Case {
        const char* reason;
        bool hardLinked;
        void (*inject)();
    };
    const Case cases[] = {
        {"other names", true, [] {}},
        {"links that could not be counted", true,
         [] { FailAfter<&SystemCalls::getFileInformationByHandleEx>(1, ERROR_ACCESS_DENIED, 1); }},
        {"attributes that could not be read", false,
         [] { FailAfter<&SystemCalls::getFileInformationByHandleEx>(2, ERROR_ACCESS_DENIED, 1); }},
    };
    const std::string other = m_folder / "other name.txt";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.reason);
        WriteBytes(m_strDestination, "a longer old content");
        if (test.hardLinked) {
            ASSERT_TRUE(CreateHardLinkA(other.c_str(), m_strDestination.c_str(), nullptr));
        }
        const ULONGLONG index = FileIndex(m_strDestination);
        for (const std::string& content : {std::string("short"), std::string(3 << 20, 'x')}) {
            RecordCreatedFiles();
            test.inject();
            Save(m_strDestination, content);
            g_systemCalls = s_system;
            EXPECT_TRUE(FileHolds(m_strDestination, content));
            if (test.hardLinked) {
                EXPECT_TRUE(FileHolds(other, content));
            }
            EXPECT_EQ(FileIndex(m_strDestination), index);
        }
        EXPECT_EQ(m_folder.Names().size(), test.hardLinked ? 2U : 1U);
        DeleteFileA(m_strDestination.c_str());
        DeleteFileA(other.c_str());
    }
}

// A folder that takes no new file: only the file may be written, where it stands. A new file
// cannot be made there at all.
TEST_F(SaveFileWindows, AFolderThatTakesNoNewFileHasItsFileWrittenInPlace) {
    s_strRefusingFolder = L"\\" + m_folder.Path().filename().wstring() + L"\\";
    g_systemCalls.createFileW = CreateOutsideTheRefusingFolder;
    WriteBytes(m_strDestination, "old");
    const ULONGLONG index = FileIndex(m_strDestination);
    Save(m_strDestination, "new content");
    EXPECT_EQ(ReadBytes(m_strDestination), "new content");
    EXPECT_EQ(FileIndex(m_strDestination), index);

    CSaveFile file;
    EXPECT_FALSE(file.Open((m_folder / "new.txt").c_str()));
    EXPECT_EQ(m_folder.Names(), std::set<std::string>{"a.txt"});
}

// Saves "new content" as `destination` with the faults `inject` makes in its commit: the error
// that the commit raised, naming the destination; none where it went through.
FileError FailedCommit(const std::string& destination, void (*inject)()) {
    CSaveFile file;
    EXPECT_TRUE(file.Open(destination.c_str()));
    file.Write("new content", 11);
    inject();
    try {
        file.Commit();
        ADD_FAILURE() << "the commit went through";
    } catch (const CFileException& error) {
        EXPECT_EQ(error.m_operation, CFileException::writing);
        EXPECT_EQ(error.m_strFileName, destination.c_str());
        return error.m_error;
    }
    return {};
}

// The commit's steps, each failing in turn: the destination keeps its content, a missing one is
// not created, and nothing else is left in its folder or the temporary folder.
TEST_F(SaveFileWindows, AFailedCommitLeavesEverythingAsItWas) {
    struct Case {
        const char* step;
        const char* oldContent; // null: no destination yet
        bool hardLinked;
        void (*inject)();
    };
    const Case cases[] = {
        {"flush", "old", false, [] { FailAfter<&SystemCalls::flushFileBuffers>(0, ERROR_CRC); }},
        {"carrying the attributes over", "old", false,
         [] { FailAfter<&SystemCalls::setFileInformationByHandle>(0, ERROR_ACCESS_DENIED); }},
        {"reading the attributes to carry over", "old", false,
         [] { FailAfter<&SystemCalls::getFileInformationByHandleEx>(0, ERROR_ACCESS_DENIED); }},
        {"replace", "old", false,
         [] {
             FailAfter<&SystemCalls::setFileLinkInformation>(0, ERROR_ACCESS_DENIED);
             FailAfter<&SystemCalls::setFileRenameInformation>(0, ERROR_ACCESS_DENIED);
         }},
        {"new name", nullptr, false,
         [] {
             FailAfter<&SystemCalls::setFileLinkInformation>(0, ERROR_CRC);
             FailAfter<&SystemCalls::setFileRenameInformation>(0, ERROR_CRC);
         }},
        {"the copy's rename without hard links", "old", false,
         [] {
             LoseHardLinksAndTheUnmarking();
             FailAfter<&SystemCalls::setFileRenameInformation>(0, ERROR_ACCESS_DENIED);
         }},
        {"the copy's room without hard links", "old", false,
         [] {
             LoseHardLinksAndTheUnmarking();
             FailAfter<&SystemCalls::writeFile>(0, ERROR_DISK_FULL);
         }},
        // Under Wine a longer length alone takes no room: only the written bytes find the disk
        // full.
        {"the disk full in place", "old", true,
         [] { FailAfter<&SystemCalls::writeFile>(0, ERROR_DISK_FULL); }},
        {"the growth not reaching the disk", "old", true,
         [] { FailAfter<&SystemCalls::flushFileBuffers>(1, ERROR_DISK_FULL); }},
        {"the old size in place", "old", true,
         [] { FailAfter<&SystemCalls::getFileSizeEx>(0, ERROR_CRC); }},
        {"a seek in place", "old", true,
         [] { FailAfter<&SystemCalls::setFilePointerEx>(0, ERROR_CRC); }},
    };
    const std::string other = m_folder / "other name.txt";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.step);
        if (test.oldContent) {
            WriteBytes(m_strDestination, test.oldContent);
            // Attributes that a new file lacks, so that they must be carried over.
            SetFileAttributesA(m_strDestination.c_str(), FILE_ATTRIBUTE_HIDDEN);
        }
        if (test.hardLinked) {
            ASSERT_TRUE(CreateHardLinkA(other.c_str(), m_strDestination.c_str(), nullptr));
        }
        const std::set<std::string> names = m_folder.Names();
        RecordCreatedFiles();
        EXPECT_TRUE(FailedCommit(m_strDestination, test.inject));
        g_systemCalls = s_system;
        EXPECT_EQ(m_folder.Names(), names);
        if (test.oldContent) {
            EXPECT_EQ(ReadBytes(m_strDestination), test.oldContent);
        }
        for (const std::wstring& path : s_created)
            EXPECT_EQ(GetFileAttributesW(path.c_str()), INVALID_FILE_ATTRIBUTES);
        s_created.clear();
        DeleteFileA(m_strDestination.c_str());
        DeleteFileA(other.c_str());
    }
}
// A destination written in place that a failure leaves changed is told as it is, in the words
// the save gives on every system: holding the new content whose flush failed, or changed
// part-way (its old bytes, not kept, cannot be put back). One that fails before an old byte
// changes loses what went past its old end again.
TEST_F(SaveFileWindows, AFailureInPlaceSaysWhatTheDestinationHolds) {
    struct Case {
        const char* step;
        void (*inject)();
        const char* after; // what the reason says after the system's words
        const char* content;
    };
    // The commit flushes the output, then writes what goes past the old end and flushes it, then
    // writes over the old bytes and flushes again.
    const Case cases[] = {
        {"the last flush", [] { FailAfter<&SystemCalls::flushFileBuffers>(2, ERROR_CRC); },
         "; it holds the new content, which may not have reached the disk", "new content"},
        {"the write over the old bytes", [] { FailAfter<&SystemCalls::writeFile>(1, ERROR_CRC); },
         "; it could not be put back as it was", "old content"},
        {"the read before the old bytes change",
         [] { FailAfter<&SystemCalls::readFile>(1, ERROR_CRC); }, "", "old"},
    };
    const std::string other = m_folder / "other name.txt";
    for (const Case& test : cases) {
        SCOPED_TRACE(test.step);
        WriteBytes(m_strDestination, "old");
        ASSERT_TRUE(CreateHardLinkA(other.c_str(), m_strDestination.c_str(), nullptr));
        EXPECT_EQ(std::string(ReasonOf(FailedCommit(m_strDestination, test.inject))),
                  std::string(SystemMessage(ERROR_CRC)) + test.after);
        g_systemCalls = s_system;
        EXPECT_EQ(ReadBytes(m_strDestination), test.content);
        DeleteFileA(m_strDestination.c_str());
        DeleteFileA(other.c_str());
    }
}
// Written in place, a destination whose temporary folder takes no file, or whose output fills
// the disk there: the write says so, naming the folder, as on every system, and the destination
// stays as it was.
TEST_F(SaveFileWindows, ATemporaryFolderThatFailsIsNamed) {
    const std::string other = m_folder / "other name.txt";
    char saved[MAX_PATH + 1] = "";
    const DWORD savedLength = GetEnvironmentVariableA("TMP", saved, sizeof saved);
    const std::string folders[] = {m_folder / "missing", m_folder.Path().string()};
    for (const std::string& folder : folders) {
        SCOPED_TRACE(folder);
        WriteBytes(m_strDestination, "old");
        ASSERT_TRUE(CreateHardLinkA(other.c_str(), m_strDestination.c_str(), nullptr));
        SetEnvironmentVariableA("TMP", folder.c_str());
        FileError raised;
        {
            CSaveFile file;
            EXPECT_TRUE(file.Open(m_strDestination.c_str()));
            FailAfter<&SystemCalls::writeFile>(0, ERROR_DISK_FULL);
            try {
                file.Write("new", 3);
                file.Commit();
                ADD_FAILURE() << "the save went through";
            } catch (const CFileException& error) {
                raised = error.m_error;
            }
        }
        g_systemCalls = s_system;
        SetEnvironmentVariableA("TMP", savedLength > 0 ? saved : nullptr);
        EXPECT_EQ(raised.kind, FileError::inTemporaryFolder);
        EXPECT_EQ(std::string(ReasonOf(raised)),
                  std::string(SystemMessage(raised.code)) + " in the temporary folder " + folder);
        EXPECT_EQ(ReadBytes(m_strDestination), "old");
        DeleteFileA(other.c_str());
    }
}
} // namespace

// Vantrel.exe given a file, as Explorer's "Open with" starts it (the path quoted on the command
// line), and files dropped on its fields, as the shell drops them.
#include "RunningProgram.h"

#include "res/resource.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <string>

using namespace std::string_literals;

class ConverterProgramFileTest : public ::testing::Test {
protected:
    // A file that starts the program must not also find paths of an earlier test.
    void SetUp() override { RegDeleteTreeA(HKEY_CURRENT_USER, "Software\\ZylTools\\Vantrel"); }
    void TearDown() override { SetUp(); }

    TempFolder m_folder;
};

TEST_F(ConverterProgramFileTest, AFileOnTheCommandLineIsSourceWithItsConvertedNameAsDestination) {
    struct Case {
        std::string file;
        std::string content;
        std::string destination;
    };
    const Case cases[] = {
        {"a b.mac", "Zyl-KeyMacro\0\0\0\0"s, "a b.txt"},
        {"notes", "P 5 7\r\n", "notes.mac"},
    };
    for (const Case& opened : cases) {
        SCOPED_TRACE(opened.file);
        WriteBytes(m_folder / opened.file, opened.content);
        RunningProgram program(BuiltFile(VANTREL_EXE), "\"" + (m_folder / opened.file) + "\"");
        EXPECT_EQ(program.Text(IDC_SOURCE), m_folder / opened.file);
        EXPECT_EQ(program.Text(IDC_DESTINATION), m_folder / opened.destination);
    }
}

TEST_F(ConverterProgramFileTest, AFileDroppedOnAFieldPutsItsPathThere) {
    RunningProgram program(BuiltFile(VANTREL_EXE));
    // What the shell looks for in the window under the drop and its parents.
    EXPECT_TRUE(GetWindowLongA(program.Dialog(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES);
    program.SetText(IDC_SOURCE, "typed");
    program.SetText(IDC_DESTINATION, "typed");
    const std::string dropped = m_folder / "dropped file.mac";
    program.DropFile(IDC_SOURCE, dropped);
    EXPECT_EQ(program.Text(IDC_SOURCE), dropped);
    EXPECT_EQ(program.Text(IDC_DESTINATION), "typed");
    program.DropFile(IDC_DESTINATION, dropped + ".txt");
    EXPECT_EQ(program.Text(IDC_DESTINATION), dropped + ".txt");
    // Nothing but an edit field takes a file.
    program.DropFile(IDCANCEL, "elsewhere");
    EXPECT_EQ(program.Text(IDC_SOURCE), dropped);
    EXPECT_EQ(program.Text(IDC_DESTINATION), dropped + ".txt");
    EXPECT_TRUE(IsWindowVisible(program.Dialog()));
}

// Which handler a WM_COMMAND reaches: the command id and the notification code both decide, so
// an edit field's change of text never runs the click handler of a button with its id, and a
// menu command or accelerator reaches its command handler.
#include "frame/MessageMap.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr UINT ButtonId = 1000, EditId = 1001, MenuId = 0x0010, BaseMenuId = 0x0020;

class CBaseTarget : public CCmdTarget {
public:
    std::string m_strHandled;

private:
    void OnBaseMenu() { m_strHandled = "base menu"; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CBaseTarget, CCmdTarget)
ON_COMMAND(BaseMenuId, OnBaseMenu)
END_MESSAGE_MAP()

class CTarget : public CBaseTarget {
private:
    void OnClicked() { m_strHandled = "clicked"; }
    void OnEditChanged() { m_strHandled = "edit changed"; }
    void OnMenu() { m_strHandled = "menu"; }

    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CTarget, CBaseTarget)
ON_BN_CLICKED(ButtonId, OnClicked)
ON_CONTROL(EN_CHANGE, EditId, OnEditChanged)
ON_COMMAND(MenuId, OnMenu)
END_MESSAGE_MAP()

struct CommandCase {
    UINT id;
    UINT code;
    bool fromControl;
    std::string handled; // empty: no handler runs
};

void PrintTo(const CommandCase& command, std::ostream* out) {
    *out << "id " << command.id << " code " << command.code
         << (command.fromControl ? " from a control" : " from a menu or accelerator");
}

class MessageMapTest : public ::testing::TestWithParam<CommandCase> {};

TEST_P(MessageMapTest, MatchesIdAndNotificationCode) {
    CTarget target;
    const CommandCase& command = GetParam();
    LRESULT result = -1;
    const WPARAM wParam = static_cast<WPARAM>(command.code) << 16 | command.id;
    const LPARAM control = command.fromControl ? 0x1234 : 0;
    EXPECT_EQ(target.OnCmdMsg(WM_COMMAND, wParam, control, &result), !command.handled.empty());
    EXPECT_EQ(target.m_strHandled, command.handled);
    EXPECT_EQ(result, command.handled.empty() ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Commands, MessageMapTest,
                         ::testing::Values(CommandCase{ButtonId, BN_CLICKED, true, "clicked"},
                                           CommandCase{ButtonId, EN_CHANGE, true, ""},
                                           CommandCase{EditId, EN_CHANGE, true, "edit changed"},
                                           CommandCase{EditId, BN_CLICKED, true, ""},
                                           CommandCase{MenuId, 0, false, "menu"},
                                           CommandCase{MenuId, 1, false, "menu"},
                                           CommandCase{MenuId, EN_CHANGE, true, ""},
                                           CommandCase{BaseMenuId, 0, false, "base menu"},
                                           CommandCase{BaseMenuId, 1, false, "base menu"},
                                           CommandCase{ButtonId + 5, BN_CLICKED, true, ""}));

} // namespace

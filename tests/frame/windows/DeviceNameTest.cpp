// Names that Windows turns into devices, as the save file and the file class tell them.
#include "frame/windows/DeviceName.h"

#include <gtest/gtest.h>

namespace {
TEST(DeviceName, DisguisedDevicesAreToldFromPlainDevicesAndFiles) {
    const std::pair<const char*, BOOL> cases[] = {
        {"com1.txt", TRUE},
        {"aux.txt", TRUE},
        {"nul.txt", TRUE},
        {"dir\\com1.log", TRUE},
        {"C:\\dir/lpt9.mac", TRUE},
        {"C:con.txt", TRUE},
        {"nul .txt", TRUE},
        {"NUL.", TRUE},
        {"nul ", TRUE},
        {"prn.a.b", TRUE},
        {"conout$.txt", TRUE},
        {"com\xb9.txt", TRUE}, // COM¹
        {"dir\\lpt\xb3", TRUE},
        {"dir\\nul", TRUE},
        // Plainly devices, or files.
        {"NUL", FALSE},
        {"nul:", FALSE},
        {"COM1", FALSE},
        {"\\\\.\\COM1", FALSE},
        {"\\\\?\\C:\\dir\\com1.txt", FALSE},
        {"com0.txt", FALSE},
        {"com10.txt", FALSE},
        {"console.txt", FALSE},
        {"a.com1", FALSE},
        {"nul\\a.txt", FALSE},
        {"xnul.txt", FALSE},
    };
    for (const auto& [path, disguised] : cases)
        EXPECT_EQ(NamesDisguisedDevice(path), disguised) << path;
}
} // namespace

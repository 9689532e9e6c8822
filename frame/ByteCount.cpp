/*
 * Scales a byte count by 1024 until it fits a unit, so 1048576 goes past "1024.0 KiB" and becomes
 * "1.0 MiB".
 */
#include "frame/ByteCount.h"

#include <iterator>
#include <string>

CString ByteCountText(ULONGLONG bytes) {
    if (bytes < 1024)
        return (std::to_string(bytes) + " bytes").c_str();
    static constexpr const char* units[] = {"KiB", "MiB", "GiB", "TiB", "PiB", "EiB"};
    double amount = static_cast<double>(bytes) / 1024;
    // Index 0 is KiB, as the division above has already been done once.
    int unit = 0;
    // 1023.95 and more would show as "1024.0" of the smaller unit.
    while (amount >= 1023.95 && unit + 1 < static_cast<int>(std::size(units))) {
        amount /= 1024;
        ++unit;
    }
    CString text;
    text.Format("%.1f %s", amount, units[unit]);
    return text;
}

/*
 * Builds random records from a fixed seed, so each run gets the same macro, then formats the
 * finished binary into its text form.
 */
#include "tests/faults/LargeMacro.h"

#include "convert/MacroRecord.h"
#include "convert/MacroText.h"

#include <random>

LargeMacro MakeLargeMacro(std::size_t records) {
    LargeMacro macro;
    macro.binary.assign(MacroSignature);
    macro.binary.append(4, '\0');
    std::mt19937 random(20261220);
    for (std::size_t index = 0; index < records; ++index) {
        // Kinds 0 and 1 only: other kinds would come back from the text as 1.
        MacroRecord record = random() & 0x81FFFFFF;
        if (IsTRecord(record))
            record |= random() & 0x7E000000;
        // Lowest byte first: 0x01020304 is stored as 04 03 02 01.
        for (int shift = 0; shift < 32; shift += 8)
            macro.binary.push_back(static_cast<char>(record >> shift));
    }
    // Reserves the full line capacity for each record, then cuts the text to the length
    // FormatLines returns.
    macro.text.resize(records * MacroLineCapacity);
    const auto* bytes = reinterpret_cast<const unsigned char*>(macro.binary.data());
    macro.text.resize(FormatLines(bytes + MacroHeaderLength, records, macro.text.data()));
    return macro;
}

// Whole conversions and their round trips, on any input:
//   binary -> text -> binary gives back every record, key kinds other than 0 and 1 as 1, with
//   the header extension and a final fragment of 1 to 3 bytes dropped;
//   text that converted once converts again to the same bytes: text -> binary -> text -> binary
//   ends where the first conversion did.

#include "FuzzCheck.h"
#include "MacroFileModel.h"
#include "ScratchConversion.h"

#include <cstdint>

namespace {

MacroRecord NormalisedKind(MacroRecord record) {
    return IsTRecord(record) || !IsPressRecord(record) ? record
                                                       : (record & ~0x7F000000u) | MacroPressKind;
}

void CheckBinaryRoundTrip(std::string_view file, const ConversionResult& text) {
    const auto records = MacroFileRecords(file);
    if (!records) {
        FUZZ_CHECK(text.messages == std::vector<std::string>{"Illegal Macro Format File !"});
        return;
    }
    FUZZ_CHECK(text.bWritten);
    const ConversionResult binary = ConvertBytes(text.output);
    FUZZ_CHECK(binary.bWritten);
    std::vector<MacroRecord> normalised;
    for (MacroRecord record : *records)
        normalised.push_back(NormalisedKind(record));
    FUZZ_CHECK(binary.output == WrittenMacroFile(normalised));
}

void CheckTextRoundTrip(const ConversionResult& binary) {
    if (!binary.bWritten) {
        FUZZ_CHECK(binary.messages.size() == 1 &&
                   binary.messages[0].starts_with("Syntax error in line \"") &&
                   binary.messages[0].ends_with("\" !"));
        return;
    }
    FUZZ_CHECK(binary.output.starts_with(WrittenMacroFile({})));
    FUZZ_CHECK(binary.output.size() % 4 == 0);
    const ConversionResult text = ConvertBytes(binary.output);
    FUZZ_CHECK(text.bWritten);
    const ConversionResult again = ConvertBytes(text.output);
    FUZZ_CHECK(again.bWritten && again.output == binary.output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const ConversionResult first = ConvertBytes(input);
    if (input.starts_with(MacroSignature))
        CheckBinaryRoundTrip(input, first);
    else
        CheckTextRoundTrip(first);
    return 0;
}

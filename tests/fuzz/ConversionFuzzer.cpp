// Whole conversions and their round trips, on any input:
//   binary -> text -> binary gives back every record, key kinds other than 0 and 1 as 1, with
//   the header extension and a final fragment of 1 to 3 bytes dropped;
//   text gives the records of its lines, or the message for the first line in error, and text
//   that converted once converts again to the same bytes: text -> binary -> text -> binary ends
//   where the first conversion did.

#include "FuzzCheck.h"
#include "MacroFileModel.h"
#include "ScratchConversion.h"
#include "TextLines.h"
#include "convert/MacroText.h"

#include <cstdint>

namespace {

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
    FUZZ_CHECK(binary.output == MacroFile(normalised));
}

// The records are those of the lines up to the first in error, which the message shows as far as
// its first NUL, with its number; a success converts back and forth to the same bytes.
void CheckTextRoundTrip(std::string_view text, const ConversionResult& binary) {
    std::vector<MacroRecord> records;
    for (const std::string& line : SplitLines(text)) {
        MacroRecord record;
        if (!ParseLine(line.c_str(), record)) {
            const std::string shown(line.c_str());
            FUZZ_CHECK(binary.messages ==
                       std::vector<std::string>{"Syntax error in line \"" + shown + "\" !"});
            FUZZ_CHECK(binary.outcome.lineNumber == records.size() + 1);
            return;
        }
        records.push_back(record);
    }
    FUZZ_CHECK(binary.bWritten && binary.output == MacroFile(records));
    const ConversionResult written = ConvertBytes(binary.output);
    FUZZ_CHECK(written.bWritten);
    const ConversionResult again = ConvertBytes(written.output);
    FUZZ_CHECK(again.bWritten && again.output == binary.output);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const ConversionResult first = ConvertBytes(input);
    if (input.starts_with(MacroSignature))
        CheckBinaryRoundTrip(input, first);
    else
        CheckTextRoundTrip(input, first);
    return 0;
}

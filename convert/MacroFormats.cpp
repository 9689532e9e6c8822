#include "convert/MacroFormats.h"

#include "convert/MacroText.h"

#include <algorithm>
#include <cstring>

namespace {

// Binary input is cut after whole records; a fragment of one to three bytes after the last
// record is not a record, and is dropped.
std::size_t CutRecords(std::string_view records, bool inputEnded) {
    return inputEnded ? records.size() : records.size() / MacroRecordBytes * MacroRecordBytes;
}

std::size_t LinesCapacity(std::size_t recordBytes) {
    return recordBytes / MacroRecordBytes * MacroLineCapacity;
}

BlockResult FormatRecords(std::string_view records, char* lines) {
    const std::size_t count = records.size() / MacroRecordBytes;
    const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
    return {FormatLines(bytes, count, lines), count, BlockEnd::Continues, {}};
}

// Text is cut after line ends, so that a block holds whole lines.
std::size_t CutLines(std::string_view text, bool inputEnded) {
    if (inputEnded)
        return text.size();
    const std::size_t lastLineEnd = text.rfind('\n');
    return lastLineEnd == std::string_view::npos ? 0 : lastLineEnd + 1;
}

std::size_t RecordsCapacity(std::size_t textBytes) {
    return MacroRecordBytes * MostRecordsOfLines(textBytes);
}

BlockResult ParseText(std::string_view text, char* records) {
    ParsedLines lines = ParseLines(text, reinterpret_cast<unsigned char*>(records));
    const BlockEnd end = lines.end == LinesEnd::TextRead    ? BlockEnd::Continues
                         : lines.end == LinesEnd::EmptyLine ? BlockEnd::Finishes
                                                            : BlockEnd::Fails;
    return {MacroRecordBytes * lines.count, lines.count, end, std::move(lines.faultyLine)};
}

// A line without its end yet keeps only what reading it looks at: its CRs go, and so do the bytes
// behind its first NUL, which is kept. A line of NULs or CRs without end (a file of zeros) then
// takes no memory.
std::size_t CondenseLine(char* line, std::size_t length) {
    const auto* nul = static_cast<const char*>(std::memchr(line, '\0', length));
    const std::size_t content = nul ? static_cast<std::size_t>(nul - line) + 1 : length;
    return static_cast<std::size_t>(std::remove(line, line + content, '\r') - line);
}

} // namespace

bool StartsWithMacroSignature(CInputBuffer& input) {
    return input.Peek(MacroSignature.size()) == MacroSignature;
}

bool SkipMacroHeader(CInputBuffer& input) {
    unsigned char extensionLength[4];
    input.Skip(MacroSignature.size());
    return input.Read(extensionLength, 4) == 4 && input.Skip(LoadLittleEndian(extensionLength));
}

BlockConversion RecordsToLines(std::size_t blockBytes) {
    return {CutRecords, LinesCapacity, FormatRecords, nullptr,
            std::max(MacroRecordBytes, blockBytes)};
}

BlockConversion LinesToRecords(std::size_t blockBytes) {
    return {CutLines, RecordsCapacity, ParseText, CondenseLine,
            std::max<std::size_t>(1, blockBytes)};
}

#include "MacroFileModel.h"

#include <cstdio>

std::optional<std::vector<MacroRecord>> MacroFileRecords(std::string_view file) {
    if (file.size() < MacroHeaderLength)
        return std::nullopt;
    const std::uint64_t extensionLength = LoadLittleEndian(file.data() + MacroSignature.size());
    if (extensionLength > file.size() - MacroHeaderLength)
        return std::nullopt;
    std::vector<MacroRecord> records;
    for (std::size_t at = MacroHeaderLength + extensionLength; file.size() - at >= 4; at += 4)
        records.push_back(LoadLittleEndian(file.data() + at));
    return records;
}

std::string PrintedText(const std::vector<MacroRecord>& records) {
    std::string text;
    for (MacroRecord record : records) {
        char line[32];
        const int length = IsTRecord(record)
                               ? std::snprintf(line, sizeof line, "T %u\r\n", record & 0x7FFFFFFF)
                               : std::snprintf(line, sizeof line, "%c %u %u\r\n",
                                               (record & 0x7F000000) != 0 ? 'P' : 'R',
                                               (record >> 16) & 0xFF, record & 0xFFFF);
        text.append(line, static_cast<std::size_t>(length));
    }
    return text;
}

std::string WrittenMacroFile(const std::vector<MacroRecord>& records) {
    std::string file(MacroSignature);
    file.append(4, '\0');
    for (MacroRecord record : records) {
        char word[4];
        StoreLittleEndian(record, word);
        file.append(word, 4);
    }
    return file;
}

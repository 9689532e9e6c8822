#include "ScratchConversion.h"

#include "FuzzCheck.h"
#include "convert/MacroConversion.h"
#include "convert/MacroFormats.h"
#include "tests/support/TempFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>

namespace {

// In memory where the machine has it; the folder lives as long as the fuzzing process.
std::filesystem::path ScratchBase() {
    return std::filesystem::is_directory("/dev/shm") ? "/dev/shm"
                                                     : std::filesystem::temp_directory_path();
}

void WriteFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    FUZZ_CHECK(file.good());
}

std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    FUZZ_CHECK(file.good());
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

// Buffers and blocks of a few bytes, on up to two workers, chosen by the input so that a failure
// comes back with it: their edges fall all over the inputs. Now and then the text is one block,
// where the lines in the written form are read by the fast reader.
ConversionSizes SizesFor(std::string_view input) {
    const std::size_t seed = std::hash<std::string_view>{}(input);
    ConversionSizes sizes;
    sizes.inputBuffer = 16 + seed % 32;
    sizes.recordBlock = 4 + (seed >> 5) % 32;
    sizes.textBlock = (seed >> 10) % 4 == 0 ? sizes.textBlock : 1 + (seed >> 12) % 64;
    sizes.slots = 1 + (seed >> 18) % 4;
    sizes.workers = static_cast<unsigned>((seed >> 20) % 3);
    return sizes;
}

} // namespace

ConversionResult ConvertBytes(std::string_view input) {
    // Neither form can produce these bytes: text starts with a keyword, binary with the signature.
    static constexpr std::string_view oldContent = "the destination as it was\n";
    static const TempFolder scratch(ScratchBase());
    const std::string source = scratch / "source"; // the 8-bit path the converter takes
    const std::string destination = scratch / "destination";
    WriteFile(source, input);
    WriteFile(destination, oldContent);

    const ConversionOutcome outcome =
        ConvertMacroFile(source.c_str(), destination.c_str(), SizesFor(input));

    ConversionResult result;
    const CString message = MessageOf(outcome);
    if (!message.IsEmpty())
        result.messages.emplace_back(message, message.GetLength());
    result.output = ReadFile(destination);
    result.bWritten = result.output != oldContent;
    // Success replaces the destination and shows nothing; a failure shows its message and keeps it.
    FUZZ_CHECK(result.bWritten == outcome.Succeeded());
    FUZZ_CHECK(result.messages.size() == (result.bWritten ? 0 : 1));
    if (outcome.Succeeded() && input.starts_with(MacroSignature))
        FUZZ_CHECK(std::count(result.output.begin(), result.output.end(), '\n') ==
                   static_cast<std::ptrdiff_t>(outcome.records));
    if (outcome.Succeeded() && !input.starts_with(MacroSignature))
        FUZZ_CHECK(result.output.size() == MacroHeaderLength + outcome.records * MacroRecordBytes);
    result.outcome = outcome;
    const auto files = std::distance(std::filesystem::directory_iterator(scratch.Path()),
                                     std::filesystem::directory_iterator());
    FUZZ_CHECK(files == 2);
    // Emptied after each conversion, the folder holds nothing when a crash leaves it behind.
    std::filesystem::remove(source);
    std::filesystem::remove(destination);
    return result;
}

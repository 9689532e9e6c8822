// Times both conversions through the real CMacroConverter on generated files, beside a plain
// buffered copy of the text file, and reports each conversion's peak memory. Every measured step
// runs in a child process of its own, so that generating the files counts for nothing.
//
//   vantrel_bench                  generates, measures and prints the report
//   vantrel_bench --convert IN OUT one conversion (a child)
//   vantrel_bench --copy IN OUT    one plain copy (a child)

#include "convert/MacroConverter.h"
#include "frame/WinThread.h"
#include "frame/Wnd.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr std::size_t RecordCount = 16 << 20;
constexpr std::size_t BlockSize = 1 << 20;
constexpr int Rounds = 3;

class CPrintingWnd : public CWnd {
public:
    int MessageBoxA(const char* text, const char* caption, UINT) override {
        std::fprintf(stderr, "%s: %s\n", caption, text);
        m_bShown = true;
        return IDOK;
    }
    bool m_bShown = false;
};

int RunConversion(const char* input, const char* output) {
    CPrintingWnd owner;
    CWinThread thread;
    thread.m_pMainWnd = &owner;
    CMacroConverter(input, output).Convert();
    return owner.m_bShown ? 1 : 0;
}

// What the conversions are measured against: the same bytes through a buffer of the same size,
// synced to the disk as the save file is.
int RunCopy(const char* input, const char* output) {
    const int in = ::open(input, O_RDONLY);
    const int out = ::open(output, O_WRONLY | O_CREAT | O_TRUNC, 0666);
    if (in < 0 || out < 0)
        return 1;
    std::vector<char> buffer(BlockSize);
    ssize_t count;
    while ((count = ::read(in, buffer.data(), buffer.size())) > 0)
        if (::write(out, buffer.data(), static_cast<size_t>(count)) != count)
            return 1;
    return count == 0 && ::fsync(out) == 0 && ::close(out) == 0 ? 0 : 1;
}

void GenerateMacro(const std::filesystem::path& path) {
    std::FILE* file = std::fopen(path.c_str(), "wb");
    std::fwrite("Zyl-KeyMacro\0\0\0\0", 1, 16, file);
    std::mt19937 random(2026);
    std::vector<std::uint32_t> block(BlockSize / 4);
    for (std::size_t written = 0; written < RecordCount; written += block.size()) {
        std::generate(block.begin(), block.end(), [&] { return random(); });
        std::fwrite(block.data(), 4, block.size(), file); // little-endian machine
    }
    std::fclose(file);
}

struct Measurement {
    double seconds;
    long peakKibibytes;
};

// Runs this program as a child for one step and measures it from outside.
Measurement MeasureChild(const char* mode, const std::filesystem::path& input,
                         const std::filesystem::path& output) {
    std::filesystem::remove(output);
    const std::string self = std::filesystem::read_symlink("/proc/self/exe");
    const char* arguments[] = {self.c_str(), mode, input.c_str(), output.c_str(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child;
    if (::posix_spawn(&child, self.c_str(), nullptr, nullptr, const_cast<char**>(arguments),
                      environ) != 0) {
        std::perror("posix_spawn");
        std::exit(1);
    }
    int status;
    rusage usage;
    ::wait4(child, &status, 0, &usage);
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "%s %s failed\n", mode, input.c_str());
        std::exit(1);
    }
    return {elapsed.count(), usage.ru_maxrss};
}

// The best of a few rounds: the least disturbed by whatever else the machine does.
Measurement Best(const char* mode, const std::filesystem::path& input,
                 const std::filesystem::path& output) {
    Measurement best = MeasureChild(mode, input, output);
    for (int round = 1; round < Rounds; ++round) {
        const Measurement next = MeasureChild(mode, input, output);
        best = {std::min(best.seconds, next.seconds),
                std::max(best.peakKibibytes, next.peakKibibytes)};
    }
    return best;
}

void Report(const char* name, const Measurement& step, const Measurement& copy,
            std::uintmax_t bytes) {
    std::printf("%-15s %7.3f s  %7.1f MB/s  %5.2fx copy  peak %6.1f MiB\n", name, step.seconds,
                static_cast<double>(bytes) / step.seconds / 1e6, step.seconds / copy.seconds,
                static_cast<double>(step.peakKibibytes) / 1024);
}

int Measure() {
    const auto folder =
        std::filesystem::temp_directory_path() / ("vantrel-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directory(folder);
    const auto macro = folder / "macro.mac", text = folder / "macro.txt";
    const auto back = folder / "back.mac", copied = folder / "copy.txt";
    GenerateMacro(macro);
    const Measurement toText = Best("--convert", macro, text);
    const Measurement copy = Best("--copy", text, copied);
    const Measurement toMacro = Best("--convert", text, back);

    const auto macroBytes = std::filesystem::file_size(macro);
    const auto textBytes = std::filesystem::file_size(text);
    std::printf("%zu records: %ju bytes binary, %ju bytes text; best of %d rounds\n", RecordCount,
                macroBytes, textBytes, Rounds);
    Report("copy text", copy, copy, textBytes);
    Report("binary -> text", toText, copy, textBytes);
    Report("text -> binary", toMacro, copy, textBytes);
    std::filesystem::remove_all(folder);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--convert") == 0)
        return RunConversion(argv[2], argv[3]);
    if (argc == 4 && std::strcmp(argv[1], "--copy") == 0)
        return RunCopy(argv[2], argv[3]);
    return Measure();
}

// Runs a fuzz target's entry point once on each file named on the command line, so that every
// build replays the corpora as an ordinary test, without libFuzzer: a broken property aborts, as
// it does under the fuzzer, after the name of the file that broke it.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

int main(int argc, char** argv) {
    for (int index = 1; index < argc; ++index) {
        std::fprintf(stderr, "%s\n", argv[index]);
        std::ifstream file(argv[index], std::ios::binary);
        const std::string bytes(std::istreambuf_iterator<char>(file), {});
        if (!file.good() && !file.eof()) {
            std::fprintf(stderr, "cannot read %s\n", argv[index]);
            return 1;
        }
        LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
    }
    return 0;
}

// Writes a target's seeds when QUENDAL_FUZZ_WRITE_SEEDS names a folder, then ends the process
// before libFuzzer starts; without it the target starts (FuzzStart) and fuzzes as usual.
#include "FuzzSeeds.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>

__attribute__((weak)) void FuzzStart() {}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    const char* folder = std::getenv("QUENDAL_FUZZ_WRITE_SEEDS");
    if (folder == nullptr || *folder == '\0') {
        FuzzStart();
        return 0;
    }
    const std::vector<std::string> seeds = FuzzSeeds();
    for (size_t i = 0; i < seeds.size(); ++i) {
        const std::string path = std::string(folder) + "/seed-" + std::to_string(i);
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(seeds[i].data(), std::streamsize(seeds[i].size()));
        if (!out) {
            std::fprintf(stderr, "Cannot write the seed %s\n", path.c_str());
            std::exit(1);
        }
    }
    std::exit(0);
}

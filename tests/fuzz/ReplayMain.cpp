// The fuzz targets without libFuzzer, for the test command: every input of the corpus, then a
// fixed number of inputs made from them by simple mutations (flipped bits, bytes put in and taken
// out, cuts, pieces of two inputs joined), the same ones at every run. A target that crashes, trips
// a sanitizer or traps on a broken property fails the test.
//   fuzz-TARGET --runs N CORPUS_FOLDER...
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

using Input = std::vector<uint8_t>;

// xorshift64*: the same sequence on every machine.
struct Random {
    uint64_t state = 0x9E3779B97F4A7C15ULL;
    uint64_t next() {
        state ^= state >> 12;
        state ^= state << 25;
        state ^= state >> 27;
        return state * 0x2545F4914F6CDD1DULL;
    }
    size_t below(size_t limit) { return limit == 0 ? 0 : static_cast<size_t>(next() % limit); }
};

Input mutate(const Input& base, const Input& other, Random& random) {
    Input out = base;
    const int steps = 1 + static_cast<int>(random.below(4));
    for (int step = 0; step < steps; ++step) {
        switch (random.below(6)) {
        case 0: // flip a bit
            if (!out.empty()) {
                out[random.below(out.size())] ^= static_cast<uint8_t>(1u << random.below(8));
            }
            break;
        case 1: { // put in a byte, often one that means something to a parser
            static const uint8_t telling[] = {0, '\n', '\r', ' ', '<', '>', '&', '"', '%', '/', '=', '\\', 0xff, 0x80};
            const uint8_t byte = random.below(2) ? telling[random.below(sizeof(telling))]
                                                 : static_cast<uint8_t>(random.next());
            out.insert(out.begin() + static_cast<std::ptrdiff_t>(random.below(out.size() + 1)), byte);
            break;
        }
        case 2: // take out a run of bytes
            if (!out.empty()) {
                const size_t at = random.below(out.size());
                const size_t length = 1 + random.below(std::min<size_t>(16, out.size() - at));
                out.erase(out.begin() + static_cast<std::ptrdiff_t>(at),
                          out.begin() + static_cast<std::ptrdiff_t>(at + length));
            }
            break;
        case 3: // cut it short
            out.resize(random.below(out.size() + 1));
            break;
        case 4: { // the start of this one, the end of another
            const size_t keep = random.below(out.size() + 1);
            out.resize(keep);
            const size_t from = random.below(other.size() + 1);
            out.insert(out.end(), other.begin() + static_cast<std::ptrdiff_t>(from), other.end());
            break;
        }
        default: { // repeat a piece
            if (!out.empty()) {
                const size_t at = random.below(out.size());
                const size_t length = 1 + random.below(std::min<size_t>(64, out.size() - at));
                const Input piece(out.begin() + static_cast<std::ptrdiff_t>(at),
                                  out.begin() + static_cast<std::ptrdiff_t>(at + length));
                out.insert(out.begin() + static_cast<std::ptrdiff_t>(at), piece.begin(), piece.end());
            }
            break;
        }
        }
    }
    return out;
}

} // namespace

int main(int argc, char** argv) {
    if (LLVMFuzzerInitialize) {
        LLVMFuzzerInitialize(&argc, &argv);
    }
    long runs = 0;
    std::vector<Input> corpus;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
            runs = std::strtol(argv[++i], nullptr, 10);
            continue;
        }
        std::vector<std::filesystem::path> files;
        for (const auto& entry : std::filesystem::directory_iterator(argv[i])) {
            if (entry.is_regular_file()) {
                files.push_back(entry.path());
            }
        }
        std::sort(files.begin(), files.end());
        for (const auto& path : files) {
            std::ifstream file(path, std::ios::binary);
            corpus.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
        }
    }
    if (corpus.empty()) {
        std::fprintf(stderr, "no corpus given\n");
        return 2;
    }
    for (const Input& input : corpus) {
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    Random random;
    for (long run = 0; run < runs; ++run) {
        const Input& base = corpus[random.below(corpus.size())];
        const Input input = mutate(base, corpus[random.below(corpus.size())], random);
        LLVMFuzzerTestOneInput(input.data(), input.size());
    }
    std::printf("%zu corpus inputs and %ld mutated ones: no crash\n", corpus.size(), runs);
    return 0;
}

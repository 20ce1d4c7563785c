// Without libFuzzer (g++ builds): runs a target once on every file of the
// directories and files named, so the seeds and every input that ever made
// a target fail are replayed by each test run.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

bool replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        return false;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Never a null pointer, as libFuzzer hands an empty input too.
    static const uint8_t none = 0;
    LLVMFuzzerTestOneInput(bytes.empty() ? &none : bytes.data(), bytes.size());
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Every file is found before the first run: a target changes directory.
    std::vector<std::filesystem::path> files;
    for (int i = 1; i < argc; ++i) {
        std::filesystem::path p = std::filesystem::absolute(argv[i]);
        if (!std::filesystem::is_directory(p)) {
            files.push_back(p);
            continue;
        }
        std::vector<std::filesystem::path> here;
        for (const auto& e : std::filesystem::directory_iterator(p))
            if (e.is_regular_file() && e.path().filename().string()[0] != '.') here.push_back(e.path());
        std::sort(here.begin(), here.end());
        files.insert(files.end(), here.begin(), here.end());
    }
    bool ok = true;
    for (const auto& f : files) ok = replay(f) && ok;
    std::printf("%zu inputs replayed\n", files.size());
    return ok && !files.empty() ? 0 : 1;
}

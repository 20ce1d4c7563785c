// tavhelpc: compiles the help sources into "tavrin.hlp".
//   tavhelpc -o OUTPUT SOURCE...
// Every source error is printed as file:line: message and fails the run;
// the output is then left as it was.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "tools/help_compiler/help_compiler.h"

namespace {

int usage() {
    std::cerr << "usage: tavhelpc -o OUTPUT SOURCE...\n";
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    std::vector<std::string> inputs;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "-o" && i + 1 < argc) {
            output = argv[++i];
        } else if (a == "-h" || a == "--help") {
            usage();
            return 0;
        } else if (!a.empty() && a[0] == '-') {
            return usage();
        } else {
            inputs.push_back(a);
        }
    }
    if (output.empty() || inputs.empty()) return usage();

    std::vector<helpc::Source> sources;
    for (const auto& path : inputs) {
        std::ifstream in(path, std::ios::binary);
        if (!in) {
            std::cerr << path << ": cannot read\n";
            return 1;
        }
        std::stringstream ss;
        ss << in.rdbuf();
        sources.push_back({path, ss.str()});
    }

    auto result = helpc::compile(sources);
    for (const auto& e : result.errors) std::cerr << e.text() << "\n";
    if (!result.ok()) return 1;

    // Written beside the target and renamed, so a failed write never leaves half a file.
    std::string temp = output + ".tmp";
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        out.write(result.bytes.data(), static_cast<std::streamsize>(result.bytes.size()));
        if (!out.flush()) {
            std::cerr << temp << ": cannot write\n";
            std::remove(temp.c_str());
            return 1;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, output, ec);
    if (ec) {
        std::cerr << output << ": cannot write: " << ec.message() << "\n";
        std::remove(temp.c_str());
        return 1;
    }
    return 0;
}

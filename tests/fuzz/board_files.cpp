// The board-file list on any names a packet may leave in the board's
// directory: each line of the input is a file name, its bytes the line
// again. The list, its titles and the Unpack message must come out whole.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "reader/shell/board_files.h"
#include "tests/fuzz/support/fuzz_session.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    std::set<std::string> before;
    size_t start = 0, lines = 0;
    for (size_t i = 0; i <= input.size() && lines < 64; ++i) {
        if (i < input.size() && input[i] != '\n') continue;
        std::string name(input.substr(start, i - start));
        start = i + 1;
        ++lines;
        // Names a directory can hold; the DOS layer refuses the rest.
        if (name.empty() || name.size() > 12 || name.find('/') != std::string::npos || name == "." || name == "..")
            continue;
        if (name.find('\0') != std::string::npos) continue;
        if (lines == 1) before = tavrin::board_file_marks();
        session.write(name, name);
    }
    for (const tavrin::BoardFile& f : tavrin::board_files()) {
        if (tavrin::board_file_title(f.name).empty()) std::abort();
        if (f.size < 0) std::abort();
    }
    std::string said = tavrin::brought_message(before);
    if (!said.empty() && said.rfind("This packet brought ", 0) != 0) std::abort();
    return 0;
}

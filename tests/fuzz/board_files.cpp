// The board-file list on any names a packet may leave in the board's
// directory and any record of earlier Unpacks. The input is up to three
// parts split by empty lines: names of files there before the Unpack (each
// file's bytes its name); CONTROL.DAT's welcome, news and goodbye lines and
// then names of files the Unpack brought; the bytes of the record. The
// list, its titles and order and the Unpack message must come out whole.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "reader/formats/qwk/qwk_control.h"
#include "reader/shell/board_file_record.h"
#include "reader/shell/board_files.h"
#include "tests/fuzz/support/fuzz_session.h"

namespace {

std::vector<std::string> lines_of(std::string_view part) {
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t i = 0; i <= part.size() && lines.size() < 64; ++i) {
        if (i < part.size() && part[i] != '\n') continue;
        lines.emplace_back(part.substr(start, i - start));
        start = i + 1;
    }
    return lines;
}

// Names a directory can hold; the DOS layer refuses the rest.
bool writable(const std::string& name) {
    return !name.empty() && name.size() <= 12 && name.find('/') == std::string::npos && name != "." &&
           name != ".." && name.find('\0') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    std::string_view input(reinterpret_cast<const char*>(data), size);
    size_t first = input.find("\n\n");
    std::string_view before_part = input.substr(0, first);
    std::string_view unpack_part, record_part;
    if (first != std::string_view::npos) {
        std::string_view rest = input.substr(first + 2);
        size_t second = rest.find("\n\n");
        unpack_part = rest.substr(0, second);
        if (second != std::string_view::npos) record_part = rest.substr(second + 2);
        session.write(tavrin::kBoardFileRecord, record_part);
    }

    for (const std::string& name : lines_of(before_part))
        if (writable(name) && !dos::same_ignoring_case(name, tavrin::kBoardFileRecord)) session.write(name, name);
    tavrin::BoardFileMarks before = tavrin::board_file_marks();

    std::vector<std::string> unpack_lines = lines_of(unpack_part);
    tavrin::NamedBoardFiles named;
    std::string* roles[] = {&named.welcome, &named.news, &named.goodbye};
    std::vector<std::string> moved;
    for (size_t i = 0; i < unpack_lines.size(); ++i) {
        if (i < 3) {
            *roles[i] = tavrin::qwk_display_file_name(unpack_lines[i]);
            const std::string& n = *roles[i];
            if (!n.empty() && (!dos::is_8_3_name(n) || n.find_first_of("/\\:") != std::string::npos)) std::abort();
            continue;
        }
        const std::string& name = unpack_lines[i];
        // As the unpack moves them up: 8.3 names, never the reader's own.
        if (!writable(name) || !dos::is_8_3_name(name) || dos::wildcard_match("tavrin.*", name)) continue;
        session.write(name, name);
        moved.push_back(name);
    }
    if (first != std::string_view::npos) tavrin::note_unpacked_files(moved, named);

    std::vector<tavrin::BoardFile> files = tavrin::board_files();
    std::set<std::string> seen;
    bool unrecorded = false;
    for (const tavrin::BoardFile& f : files) {
        if (f.title.empty() || f.kind == tavrin::BoardFileKind::None || f.size < 0) std::abort();
        if (!seen.insert(f.name).second) std::abort();
        // Recorded files first.
        if (f.unpack == 0) unrecorded = true;
        if (f.unpack != 0 && unrecorded) std::abort();
    }
    std::string said = tavrin::brought_message(before);
    if (!said.empty() && said.rfind("This packet brought ", 0) != 0) std::abort();
    // The bottom row of 80 columns holds it.
    if (tavrin::brought_message(before, 78).size() > 78) std::abort();
    // A titled file just brought is said (unless the record counted up to its end).
    if (before.last_unpack < tavrin::kBoardFileUnpackMax) {
        for (const tavrin::BoardFile& f : files)
            for (const std::string& m : moved)
                if (dos::same_ignoring_case(f.name, m) && said.empty()) std::abort();
    }
    return 0;
}

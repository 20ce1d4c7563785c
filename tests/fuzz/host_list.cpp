// The host list "hostlist.txt": loaded as at start-up, every board looked
// up by its address as the area list's title does, and entered as Board
// does (the boards live under this target's own directory).
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "reader/shell/host_list.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    // Two boards' directories, so that entering one can succeed.
    dos::make_directory("FIRSTBRD");
    dos::make_directory("second");
    fuzzing::InputReader in(data, size);
    session.write("hostlist.txt", in.rest());
    ShellState& sh = reader().shell;
    sh.start_directory = dos::current_directory();
    try {
        if (load_host_list()) {
            for (int32_t i = 0; i < sh.board_count; ++i) {
                const BoardRecord& b = sh.boards[i];
                board_name(b.net, b.node);
                if (enter_board(b.subdirectory)) dos::change_directory(sh.start_directory);
            }
        }
        board_name(-1, 32767);
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}

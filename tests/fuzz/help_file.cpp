// The help file "tavrin.hlp": its index searched by category and by name,
// pages read past the end, and the help window run on it with fuzzed keys
// that page and follow cross-references.
// Input: the category (2 bytes), the number of keys (1 byte) and the keys
// (1 byte each, an index into the keys the window knows), then the file.
#include <cstdint>
#include <string>

#include "platform/keys.h"
#include "reader/shell/help.h"
#include "reader/shell/help_file.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr uint16_t kKeys[] = {
    keys::PgDn, keys::PgUp, keys::Down, keys::Up, keys::Right, keys::Left, keys::Home, keys::End,
    keys::Enter, keys::Enter, keys::Keypad7, keys::Keypad1, keys::Esc, 0x1E61 /* a */, 0x3062 /* b */,
    0x1F73 /* s */, 0x0231 /* 1 */, keys::F1, keys::Tab, keys::Space,
};
constexpr size_t kKeyCount = sizeof kKeys / sizeof kKeys[0];

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    auto category = static_cast<int16_t>(in.word());
    int key_count = in.byte() % 64;
    for (int i = 0; i < key_count; ++i) session.terminal().queue_key(kKeys[in.byte() % kKeyCount]);
    session.write("tavrin.hlp", in.rest());
    try {
        HelpFile file;
        if (file.open("tavrin.hlp")) {
            int64_t start = file.find(category);
            for (int page = 0; page < 3; ++page) file.read_page(start, page, 17);
            file.read_page(file.find("Main menu"), 1000, 17);
        }
        setup_help("tavrin.hlp", keys::F1, HelpColours{});
        set_help_category(category);
        show_help();
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}

// A Mail file as the reader takes it: the index is built (under a fuzzed
// memory budget, so Low-memory mode and its reloads are reached), every
// area's list is loaded as the message list does, and every message's text
// is opened and copied as quoting copies it.
#include <cstdint>

#include "platform/dos.h"
#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr int kMostMessagesCopied = 64;

void copy_every_text(MessageIndex& index) {
    int copied = 0;
    dos::FilePtr out = dos::open_file("tavquote.tmp", "wt");
    for (int32_t a = 0; a < index.area_count && out; ++a) {
        AreaRecord& area = index.areas[a];
        MessageRecord* list = load_area_messages(index, area);
        if (!list) continue;
        for (int32_t m = 0; m < area.list_length && copied < kMostMessagesCopied; ++m, ++copied) {
            MessageText text = open_message_text(area.messages[m]);
            if (!text) continue;
            copy_lines(*text.file, *out, area.messages[m].line_count, "> ");
            out->seek(0);
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    // First byte: 0 keeps the usual budget; any other gives a small one
    // (from 256 bytes in steps of 256) that the index soon outgrows.
    uint8_t budget = in.byte();
    session.write("19900315.qvm", in.rest());
    if (budget) platform::set_budget_limit(uint64_t(budget) * 256);
    try {
        if (open_mail_file("19900315.qvm")) copy_every_text(reader().mail.index);
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}

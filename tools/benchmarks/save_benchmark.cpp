// Writing through the checked paths on a large area: Save of 20,000 marked
// messages to a mailbox, and Quote of the same 20,000 into the quote file.
// Every message's writing is flushed and checked once, so the figures show
// what that costs per message.
#include <cstdio>
#include <string>

#include "platform/dos.h"
#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/message_actions.h"
#include "reader/reading/message_list.h"
#include "reader/replies/writing.h"
#include "reader/shell/reader.h"
#include "tools/benchmarks/benchmark_setup.h"
#include "tools/benchmarks/headless_session.h"

namespace {

constexpr int kMessages = 20000;
constexpr int kBodyLines = 10;
constexpr const char* kMailName = "19900315.qvm";

using bench::Clock;
using bench::ms_since;

// Builds the whole Mail file in memory: the body is put together once and used for every message,
// with numbers running from 1 to 20000.
std::string mail_file() {
    std::string out = bench::kMailFileHead, body;
    for (int l = 0; l < kBodyLines; ++l) body += "A line of the message body, of an ordinary length.\r\n";
    for (int i = 1; i <= kMessages; ++i) bench::add_busy_message(out, i, body);
    return out;
}

// Goes by list_length, the length of the area's list as loaded, because the flags live in that
// list.
void mark_all(tavrin::AreaRecord& area) {
    for (int32_t i = 0; i < area.list_length; ++i) area.messages[i].flags |= tavrin::kMarked;
}

}  // namespace

int main() {
    bench::WorkDirectory work("/tmp/tavrin-save-bench-XXXXXX");
    if (!work.made()) return 1;
    {
        std::string text = mail_file();
        // The text lives only in this block, so its memory is released before the session starts
        // and the index is built.
        if (!bench::write_file(kMailName, text)) return 1;
        std::printf("Mail file: %.1f MB, %d messages of %d body lines\n", text.size() / 1e6, kMessages, kBodyLines);
    }

    HeadlessSession session(25, 80);
    // 64 MiB, set before the file is opened so that the index is built under it, whatever the
    // environment says.
    platform::set_budget_limit(64ull << 20);
    if (!tavrin::open_mail_file(kMailName)) {
        std::fprintf(stderr, "the Mail file did not open\n");
        return 1;
    }
    tavrin::Reader& r = tavrin::reader();
    tavrin::AreaRecord& area = r.mail.index.areas[0];
    // for_marked_messages is given only the action to run, so the area has to be set in the
    // reader's state first. The pointer leads into the index and holds only as long as that stays
    // loaded.
    r.reading.current_area = &area;

    mark_all(area);
    // Opened before the clock starts, while close_mailbox falls inside the timed span, so the cost
    // of finishing the file is included.
    r.reading.mailbox = dos::open_file("MAILBOX.TXT", "at");
    auto t0 = Clock::now();
    tavrin::for_marked_messages(tavrin::save_message);
    tavrin::close_mailbox();
    double save_ms = ms_since(t0);
    // Milliseconds times 1000 over 20,000 messages: 400 ms print as 20.00 us per message.
    std::printf("Save of %d marked messages:  %8.1f ms  (%.2f us per message, mailbox %.1f MB)\n", kMessages, save_ms,
                save_ms * 1000 / kMessages, dos::file_size("MAILBOX.TXT") / 1e6);

    // Marked anew, so that Quote handles the same messages whatever Save did to their marks.
    mark_all(area);
    t0 = Clock::now();
    tavrin::for_marked_messages(tavrin::collect_quote);
    double quote_ms = ms_since(t0);
    std::printf("Quote of %d marked messages: %8.1f ms  (%.2f us per message, quote file %.1f MB)\n", kMessages,
                quote_ms, quote_ms * 1000 / kMessages, dos::file_size("tavquote.tmp") / 1e6);
    // Comes after the printf above, which still needs the quote file for its size.
    tavrin::discard_collected_quotes();
    return 0;
}

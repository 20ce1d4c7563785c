// The index builder's scanner against the line reader on fuzzed files:
// every block's values, and where reading ends, must be the same. First
// byte: the scanner's parts in pages (1 to 4), so that lines fall across
// the ends of parts; second: where both start reading, in steps of 7 bytes
// (as a reload starts anywhere in a page).
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/mail_scanner.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

// What a block leaves in the Scratch message and the Current area name.
std::string scratch(bool ok) {
    const MailState& m = reader().mail;
    const MessageRecord& s = m.scratch;
    auto text = [](const char* p) { return std::string(p ? p : "(null)"); };
    return std::to_string(ok) + " area '" + m.current_area_name + "' from '" + text(s.from) + "' to '" + text(s.to) +
           "' subject '" + text(s.subject) + "' no " + std::to_string(s.number) + " date " + std::to_string(s.date) +
           " flags " + std::to_string(s.flags) + " offset " + std::to_string(s.offset) + " lines " +
           std::to_string(s.line_count);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    ReadAhead::Shape shape;
    shape.part = (in.byte() % 4 + 1) * ReadAhead::kPage;
    shape.thread = false;
    size_t start_step = in.byte();
    std::string text(in.rest());
    int64_t start = int64_t(std::min(start_step * 7, text.size()));
    session.write("mail.txt", text);
    dos::FilePtr slow = dos::open_file("mail.txt", "rb");
    dos::FilePtr fast = dos::open_file("mail.txt", "rb");
    if (!slow || !fast || !slow->seek(start) || !fast->seek(start)) std::abort();
    {
        MailScanner lines(*fast, start, shape);
        // Past blocks without labels too, to the end of the file.
        for (int block = 0; slow->tell() < int64_t(text.size()); ++block) {
            std::string one = scratch(read_message_header(*slow));
            std::string other = scratch(read_message_header(lines, true));
            if (one != other) {
                std::fprintf(stderr, "block %d from %lld, parts of %zu bytes:\n  line reader %s\n  scanner     %s\n",
                             block, (long long)start, shape.part, one.c_str(), other.c_str());
                std::abort();
            }
        }
        if (lines.position() != slow->tell()) {
            std::fprintf(stderr, "the scanner ends at %lld, the line reader at %lld\n", (long long)lines.position(),
                         (long long)slow->tell());
            std::abort();
        }
    }
    reset_reader();
    return 0;
}

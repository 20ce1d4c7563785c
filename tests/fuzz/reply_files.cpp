// The Reply files beside a Mail file: "_" files mark replied messages by
// their numbers, "@" files become own new messages read as message blocks.
// The input is a few files, each a line with its name and then its bytes
// up to a line "=====" (or the end); the Mail file itself is fixed.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/dos.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/writing.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr int kMostFiles = 8;
constexpr size_t kLongestName = 12;

// Packet id 20ef6600: replies are "20ef6600._NN", own messages "20ef6600.@NN".
const std::string kMail = std::string(
    "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n") +
                          fuzzing::kThreeMessages;

// A name of the directory itself: no separators, nothing that leads out.
std::string safe_name(std::string_view raw) {
    std::string name;
    for (char c : raw) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '@' || c == '-';
        if (ok && name.size() < kLongestName) name += c;
    }
    if (name == "." || name == ".." || name == "19900315.qvm") return "";
    return name;
}

void write_files(fuzzing::FuzzSession& session, fuzzing::InputReader& in) {
    for (int n = 0; n < kMostFiles && !in.empty(); ++n) {
        std::string name = safe_name(in.line());
        std::string bytes;
        while (!in.empty()) {
            std::string_view line = in.line();
            if (line == "=====") break;
            bytes.append(line);
            bytes += '\n';
        }
        if (!name.empty()) session.write(name, bytes);
    }
}

void take_every_reply(MessageIndex& index) {
    dos::FilePtr out = dos::open_file("tavquote.tmp", "wt");
    if (!out) return;
    for (int32_t a = 0; a < index.area_count; ++a) {
        AreaRecord& area = index.areas[a];
        if (!load_area_messages(index, area)) continue;
        for (int32_t m = 0; m < area.list_length; ++m) {
            MessageRecord& r = area.messages[m];
            if (r.flags & kOwnNew) {
                MessageText text = open_message_text(r);
                if (text) copy_lines(*text.file, *out, r.line_count, "> ");
                // As after Edit: the file is read back into its record.
                dos::FilePtr again = dos::open_file(reply_file_name(kNewKind, r.number), "rb");
                if (again) refresh_own_message(*again, r, r.number);
            } else if (r.flags & kReplied) {
                unreply(area, r);
            }
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    session.write("19900315.qvm", kMail);
    fuzzing::InputReader in(data, size);
    write_files(session, in);
    try {
        if (open_mail_file("19900315.qvm")) take_every_reply(reader().mail.index);
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}

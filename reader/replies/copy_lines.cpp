// The line copier of Save, quoting and Pack replies: carriage returns are
// dropped, and a prefix never stands alone on an empty line.
#include <algorithm>
#include <cstring>

#include "reader/mail/colour_codes.h"
#include "reader/mail/control_lines.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr size_t kSeparatorLength = 45;  // 35 blanks and "*---**---*"
constexpr size_t kRestPart = 256;

bool begins_with_separator(const char* head, int n) {
    if (n < int(kSeparatorLength)) return false;
    for (int i = 0; i < 35; ++i)
        if (head[i] != ' ') return false;
    return std::memcmp(head + 35, "*---**---*", 10) == 0;
}

}  // namespace

bool copy_lines(dos::File& source, dos::File& destination, int count, const char* prefix) {
    return copy_text_lines(source, destination, count, prefix, false, TextPart::Header);
}

bool copy_text_lines(dos::File& source, dos::File& destination, int count, const char* prefix, bool plain,
                     TextPart part) {
    const char* lead = prefix ? prefix : "";
    CodeReader codes;
    auto out = [&](const CodeStep& s) {
        if (s.op == CodeOp::Text) {
            destination.putc(s.ch);
        } else if (s.op == CodeOp::Right) {
            for (int i = 0; i < s.n && i < 256; ++i) destination.putc(' ');
        }
    };
    // Carriage returns are dropped; runs between them go out whole.
    auto put = [&](const char* p, size_t n) {
        if (plain) {
            for (size_t i = 0; i < n; ++i)
                if (p[i] != '\r') codes.feed(uint8_t(p[i]), out);
            return;
        }
        while (n > 0) {
            const void* cr = std::memchr(p, '\r', n);
            size_t run = cr ? size_t(static_cast<const char*>(cr) - p) : n;
            if (run) destination.write(p, run);
            if (!cr) return;
            p += run + 1;
            n -= run + 1;
        }
    };
    // A line is read in parts, the first one character past the look at
    // its start, so that the file is left where a reading by characters
    // would leave it.
    char part_of_line[kRestPart];
    for (; count > 0; --count) {
        char head[kSeparatorLength + 1];
        size_t got = source.read_line(head, sizeof head);
        if (got == 0) break;
        bool ended = head[got - 1] == '\n';         // the line feed is in
        bool at_end = !ended && got < sizeof head;   // the file ends in the line
        size_t length = ended ? got - 1 : got;
        int n = int(std::min(length, kSeparatorLength));
        // Line counts take a line of 199 characters or more as several, so a
        // count can reach past the message: its block ends at the separator.
        if (begins_with_separator(head, n)) break;
        bool blank = true;
        for (int i = 0; i < n && blank; ++i) blank = head[i] == ' ' || head[i] == '\t' || head[i] == '\r';
        bool control = plain && part != TextPart::Header && is_control_line(head, size_t(n), part == TextPart::Top);
        if (plain) part = part_after(part, control, blank && length == size_t(n));
        if (!control && head[0] != '\r' && head[0] != '\n') destination.puts(lead);
        if (!control) put(head, length);
        // The rest of a line longer than the look.
        while (!ended && !at_end) {
            size_t more = source.read_line(part_of_line, sizeof part_of_line);
            ended = more > 0 && part_of_line[more - 1] == '\n';
            at_end = !ended && more < sizeof part_of_line;
            if (!control) put(part_of_line, ended ? more - 1 : more);
        }
        if (control) {
            if (at_end) break;
            continue;
        }
        if (plain) codes.flush(out);
        destination.putc('\n');
        if (at_end) break;
    }
    // A full disk shows only when the buffer goes out.
    if (destination.flush() && !destination.error()) return true;
    show_error("Error writing to file");
    return false;
}

}  // namespace tavrin

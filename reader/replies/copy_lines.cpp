// The line copier of Save, quoting and Pack replies: carriage returns are
// dropped, and a prefix never stands alone on an empty line.
#include <cstring>

#include "reader/mail/colour_codes.h"
#include "reader/mail/control_lines.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

constexpr int kSeparatorLength = 45;  // 35 blanks and "*---**---*"

bool begins_with_separator(const char* head, int n) {
    if (n < kSeparatorLength) return false;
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
    auto put = [&](int ch) {
        if (ch == '\r') return;
        if (plain)
            codes.feed(uint8_t(ch), out);
        else
            destination.putc(ch);
    };
    for (; count > 0; --count) {
        int c = source.getc();
        if (c == EOF) break;
        int first = c;
        char head[kSeparatorLength];
        int n = 0;
        while (n < kSeparatorLength && c != '\n' && c != EOF) {
            head[n++] = static_cast<char>(c);
            c = source.getc();
        }
        // Line counts take a line of 199 characters or more as several, so a
        // count can reach past the message: its block ends at the separator.
        if (begins_with_separator(head, n)) break;
        bool blank = true;
        for (int i = 0; i < n && blank; ++i) blank = head[i] == ' ' || head[i] == '\t' || head[i] == '\r';
        bool control = plain && part != TextPart::Header && is_control_line(head, size_t(n), part == TextPart::Top);
        if (plain) part = part_after(part, control, blank && (c == '\n' || c == EOF));
        if (control) {
            while (c != '\n' && c != EOF) c = source.getc();
            if (c == EOF) break;
            continue;
        }
        if (first != '\r' && first != '\n') destination.puts(lead);
        for (int i = 0; i < n; ++i) put(head[i]);
        while (c != '\n' && c != EOF) {
            put(c);
            c = source.getc();
        }
        if (plain) codes.flush(out);
        destination.putc('\n');
        if (c == EOF) break;
    }
    // A full disk shows only when the buffer goes out.
    if (destination.flush() && !destination.error()) return true;
    show_error("Error writing to file");
    return false;
}

}  // namespace tavrin

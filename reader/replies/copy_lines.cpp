// The line copier of Save, quoting and Pack replies: carriage returns are
// dropped, and a prefix never stands alone on an empty line.
#include <cstring>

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
    const char* lead = prefix ? prefix : "";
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
        if (first != '\r' && first != '\n') destination.puts(lead);
        for (int i = 0; i < n; ++i)
            if (head[i] != '\r') destination.putc(head[i]);
        while (c != '\n' && c != EOF) {
            if (c != '\r') destination.putc(c);
            c = source.getc();
        }
        destination.putc('\n');
        if (c == EOF) break;
    }
    // A full disk shows only when the buffer goes out.
    if (destination.flush() && !destination.error()) return true;
    show_error("Error writing to file");
    return false;
}

}  // namespace tavrin

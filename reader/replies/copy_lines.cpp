// The line copier of Save, quoting and Pack replies: carriage returns are
// dropped, and a prefix never stands alone on an empty line.
#include "reader/replies/reply_files.h"
#include "reader/shell/message_box.h"

namespace tavrin {

void copy_lines(dos::File& source, dos::File& destination, int count, const char* prefix) {
    const char* lead = prefix ? prefix : "";
    for (; count > 0; --count) {
        int c = source.getc();
        if (c == EOF) break;
        if (c != '\r' && c != '\n') destination.puts(lead);
        bool at_end = false;
        while (c != '\n') {
            if (c != '\r') destination.putc(c);
            c = source.getc();
            if (c == EOF) {
                at_end = true;
                break;
            }
        }
        destination.putc('\n');
        if (at_end) break;
    }
    if (destination.error()) show_error("Error writing to file");
}

}  // namespace tavrin

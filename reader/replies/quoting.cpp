#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>

#include "reader/mail/dates.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr const char kQuoteFile[] = "tavquote.tmp";

bool same_name(const char* a, const char* b) { return a && b && strcasecmp(a, b) == 0; }

// "SECOND o'THIRD-FOURTH" becomes "Second O'third-Fourth".
std::string proper_case(const char* name) {
    std::string out = name ? name : "";
    bool start = true;
    for (char& ch : out) {
        unsigned char u = static_cast<unsigned char>(ch);
        if (u < 128) ch = static_cast<char>(start ? std::toupper(u) : std::tolower(u));
        start = std::strchr(" ,-./_", ch) != nullptr;
    }
    return out;
}

// Reads one line; false when the file ended before any character. `blank`
// tells whether it held only blanks, tabs and carriage returns.
bool skip_line(dos::File& f, bool& blank) {
    blank = true;
    int ch = f.getc();
    if (ch == EOF) return false;
    while (ch != EOF && ch != '\n') {
        if (ch != ' ' && ch != '\t' && ch != '\r') blank = false;
        ch = f.getc();
    }
    return true;
}

}  // namespace

bool quote_message(const MessageRecord& m, const char* writer, dos::File& out) {
    MessageText text = open_message_text(m);
    if (!text) return true;  // reported; nothing was written
    const char* user = reader().mail.user_name;
    std::string addressee = same_name(m.to, user) ? "me" : proper_case(m.to);
    out.printf("In a message to %s on %s, %s wrote:\n", addressee.c_str(), format_date(m.date), writer);

    // The header lines end at the first empty line; only the body is quoted.
    int64_t remaining = m.line_count;
    bool found = false;
    while (remaining > 0) {
        bool blank;
        if (!skip_line(*text.file, blank)) break;
        --remaining;
        if (blank) {
            found = true;
            break;
        }
    }
    bool written = true;
    if (found && remaining > 0)
        written = copy_text_lines(*text.file, out, static_cast<int>(remaining),
                                  common::field_text(config().quote_string).c_str(), true, TextPart::Top);
    out.puts("\n");
    return written;
}

int collect_quote(MessageRecord& m) {
    ReplyState& rs = reader().replies;
    if (!rs.quote_file) {
        rs.quote_file = open_or_report(kQuoteFile, "wt");
        if (!rs.quote_file) return -1;
    }
    const char* writer = same_name(m.from, reader().mail.user_name) ? "I" : (m.from ? m.from : "");
    int64_t before = rs.quote_file->tell();
    bool written = quote_message(m, writer, *rs.quote_file);
    bool flushed = rs.quote_file->flush() && !rs.quote_file->error();
    if (written && flushed) return 1;
    // Half a quote must not reach a reply: the file goes back to the quotes before it.
    rs.quote_file.reset();
    if (before > 0 && dos::truncate_file(kQuoteFile, before)) {
        rs.quote_file = dos::open_file(kQuoteFile, "at");
    } else {
        dos::remove_file(kQuoteFile);
    }
    if (written) show_error("Error writing to file");
    return -1;
}

bool append_collected_quotes(dos::File& out) {
    ReplyState& rs = reader().replies;
    if (!rs.quote_file) return true;
    rs.quote_file.reset();
    rs.quote_file = open_or_report(kQuoteFile, "rt");
    if (!rs.quote_file) return true;
    while (!rs.quote_file->eof() && !rs.quote_file->error())
        if (!copy_lines(*rs.quote_file, out, 32767, "")) return false;
    return true;
}

void keep_collected_quotes() {
    ReplyState& rs = reader().replies;
    if (!rs.quote_file) return;
    rs.quote_file.reset();
    // Appending: further quotes follow the ones collected.
    rs.quote_file = dos::open_file(kQuoteFile, "at");
}

void discard_collected_quotes() {
    ReplyState& rs = reader().replies;
    if (!rs.quote_file) return;
    rs.quote_file.reset();
    dos::remove_file(kQuoteFile);
}

}  // namespace tavrin

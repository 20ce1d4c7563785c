/*
 * Reads a Reply file into its header values and text lines, one line at a time with trailing
 * blanks cut. While the header lasts, each line is tried against the known labels; the first that
 * fits none starts the text. The fields are filled in place and not reset, so the caller passes a
 * fresh OutgoingReply.
 */
#include "reader/formats/outgoing_reply.h"

#include "platform/dos.h"
#include "reader/shell/message_box.h"

namespace tavrin {

namespace {

// A line without its line end; CR before LF dropped. False at the end.
bool read_text_line(dos::File& f, std::string& line) {
    line.clear();
    int c;
    // Tells an empty line from the end of the file, as both leave line empty.
    bool any = false;
    while ((c = f.getc()) != EOF) {
        any = true;
        if (c == '\n') break;
        line += char(c);
    }
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return any;
}

// "LABEL: value": a label of eight columns, ':' at column 7.
bool header_value(const std::string& line, const char* label, std::string& value) {
    // "Subject:" alone is a header line with an empty value, as the caller has cut its blank;
    // "Subject:x" is none.
    if (line.size() < 8 || line.compare(0, 8, label, 8) != 0 || (line.size() > 8 && line[8] != ' ')) return false;
    value = line.size() > 9 ? line.substr(9) : std::string();
    return true;
}

}  // namespace

bool read_outgoing_reply(const std::string& name, OutgoingReply& r) {
    dos::FilePtr f = open_or_report(name, "rb");
    if (!f) return false;
    std::string line, value;
    bool in_header = true;
    while (read_text_line(*f, line)) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        if (in_header) {
            if (line.empty()) {
                in_header = false;
                continue;
            }
            if (header_value(line, "   Area:", r.area)) continue;
            if (header_value(line, "     To:", r.to)) continue;
            if (header_value(line, "Subject:", r.subject)) continue;
            if (header_value(line, "Address:", r.address)) continue;
            if (header_value(line, " Status:", value)) {
                r.is_private = value == "Private";
                continue;
            }
            in_header = false;
        }
        r.lines.push_back(line);
    }
    // getc gives EOF for a read error too, so a half-read reply is caught only here.
    if (f->error()) {
        show_error("Cannot open " + name);
        return false;
    }
    while (!r.lines.empty() && r.lines.back().empty()) r.lines.pop_back();
    return true;
}

}  // namespace tavrin

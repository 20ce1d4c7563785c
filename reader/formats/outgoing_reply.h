// A Reply file as Pack sends it to a board of another format: the header
// lines the reader wrote (Area, To, Subject, Status, Address) and the text.
#pragma once
#include <string>
#include <vector>

namespace tavrin {

struct OutgoingReply {
    std::string area, to, subject, address;
    bool is_private = false;
    std::vector<std::string> lines;  // the text, without line ends
};

// The header block ends at its empty line, or at the first line that is no
// header line, which then begins the text; trailing blank lines go. False
// after "Cannot open %s".
bool read_outgoing_reply(const std::string& name, OutgoingReply& reply);

}  // namespace tavrin

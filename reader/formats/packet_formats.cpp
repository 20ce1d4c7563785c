/*
 * Finds which foreign format a packet or Mail file belongs to and passes questions about the open
 * Mail file on to it. Each open_mail_ function looks the format up anew through open_mail_format,
 * then calls the format's own function if it has one. Without an open file, a matching format or
 * that function, the answer is the default.
 */
#include "reader/formats/packet_format.h"

#include "reader/formats/bluewave/bw_format.h"
#include "reader/formats/qwk/qwk_format.h"
#include "reader/shell/reader.h"

namespace tavrin {

const std::vector<const PacketFormat*>& packet_formats() {
    // The order counts for Mail files too: the first format that claims one is taken and later
    // ones are not asked.
    static const std::vector<const PacketFormat*> formats{&qwk_format(), &bw_format()};
    return formats;
}

bool any_foreign_packet() {
    for (const PacketFormat* format : packet_formats()) {
        dos::DirSearch search;
        // No match for one pattern ends only this format's search; the others are still tried.
        if (!search.first(format->packet_pattern)) continue;
        do
            if (format->is_packet_name(search.name())) return true;
        while (search.next());
    }
    return false;
}

const PacketFormat* mail_file_format(dos::File& mail_file, std::string& id) {
    for (const PacketFormat* format : packet_formats())
        if (format->mail_packet_id(mail_file, id)) return format;
    return nullptr;
}

namespace {

// Read through a file of its own: the open one's position belongs to the viewer.
const PacketFormat* open_mail_format(std::string& name) {
    const dos::FilePtr& open = reader().mail.mail_file;
    if (!open) return nullptr;
    // Set for the callers, who hand the name on to the format's functions.
    name = open->name();
    dos::FilePtr f = dos::open_file(name, "rb");
    std::string id;
    return f ? mail_file_format(*f, id) : nullptr;
}

}  // namespace

AreaReplyRules open_mail_reply_rules(const std::string& area_name) {
    std::string name;
    const PacketFormat* format = open_mail_format(name);
    return format && format->reply_rules ? format->reply_rules(name, area_name) : AreaReplyRules{};
}

std::string open_mail_reply_address(uint64_t message_offset) {
    std::string name;
    const PacketFormat* format = open_mail_format(name);
    return format && format->reply_address ? format->reply_address(name, message_offset) : std::string();
}

bool open_mail_message_private(uint64_t message_offset) {
    std::string name;
    const PacketFormat* format = open_mail_format(name);
    return format && format->message_private && format->message_private(name, message_offset);
}

std::string open_mail_board_name() {
    std::string name;
    const PacketFormat* format = open_mail_format(name);
    return format && format->board_name ? format->board_name(name) : std::string();
}

}  // namespace tavrin

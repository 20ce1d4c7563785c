// A packet format other than the reader's own, kept at the reader's edges:
// Unpack turns its packets into a Mail file of the reader's format with a
// companion file beside it, and Pack turns the Reply files of such a Mail
// file into the format's reply packet. The rest of the reader sees only
// Mail files and Reply files.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/dos.h"

namespace tavrin {

// What a reply written in an area needs beyond the reader's own header lines.
struct AreaReplyRules {
    bool may_post = true;
    enum class Address : uint8_t { None, Fidonet, Email } address = Address::None;
    // Whether a typed address is one the board can deliver to; none takes any.
    bool (*address_valid)(const std::string& text) = nullptr;
};

struct PacketFormat {
    // Directory search for the format's packets; `is_packet_name` then
    // decides, in any letter case.
    const char* packet_pattern;
    bool (*is_packet_name)(const std::string& name);
    // The new Mail file's name in `result`, or an empty name when the packet
    // was passed over at the user's word; false after a message, with the
    // packet and every file of the directory as they were.
    bool (*unpack)(const std::string& packet, int64_t packet_size, char* result, size_t result_size);
    // True when the Mail file was made from one of the format's packets,
    // with the board's packet id as its first line writes it (not yet
    // checked); the file's position is left anywhere.
    bool (*mail_packet_id)(dos::File& mail_file, std::string& id);
    // Packs `files` (the Reply files of the open Mail file, in packing
    // order) for the board `id`; after a successful archiver run the packed
    // ones are deleted and forgotten, `files` then naming them. Reports its
    // failures.
    bool (*pack)(const std::string& id, std::vector<std::string>& files);
    // The board's own numbers of the Mail file's messages, in file order,
    // as kept beside it; left empty when none are (nothing is reported).
    void (*board_numbers)(dos::File& mail_file, std::vector<uint32_t>& numbers);
    // Each may be none, for a format without such a thing.
    // The rules of the area of that name in the Mail file.
    AreaReplyRules (*reply_rules)(const std::string& mail_file_name, const std::string& area_name);
    // Where a reply to the message whose block starts at that offset goes
    // ("1:234/5"), "" when not known.
    std::string (*reply_address)(const std::string& mail_file_name, uint64_t message_offset);
    // The board's name as its packet gives it, "" when none.
    std::string (*board_name)(const std::string& mail_file_name);
    // Once the index is built: the replies of an earlier reply packet of the
    // board `id`, not yet sent, offered for editing as Reply files again.
    void (*replies_back)(dos::File& mail_file, const std::string& id);
    // Whether the message whose block starts at that offset was sent as
    // private, so that a reply to it starts as private too.
    bool (*message_private)(const std::string& mail_file_name, uint64_t message_offset) = nullptr;
    // Conferences joined and dropped offline (Blue Wave's "<ID>.OLC" comes
    // here when that format takes them). The areas the board offers beyond
    // those with messages in the Mail file, by name;
    void (*offered_areas)(dos::File& mail_file, std::vector<std::string>& names) = nullptr;
    // the join (+1) and drop (-1) marks waiting for Pack, by area name;
    void (*conference_marks)(dos::File& mail_file, std::vector<std::pair<std::string, int>>& marks) = nullptr;
    // sets one (0 takes it away); false after a message, as when the board
    // takes no such request.
    bool (*mark_conference)(dos::File& mail_file, const std::string& area_name, int mark) = nullptr;
};

// Every such format, in the order Unpack takes their packets.
const std::vector<const PacketFormat*>& packet_formats();
// Whether the current directory holds a packet of any of them.
bool any_foreign_packet();
// The format the open Mail file was made from, with its packet id; none
// for a Mail file of the reader's own packets.
const PacketFormat* mail_file_format(dos::File& mail_file, std::string& id);

// The same questions about the open Mail file, answered as the
// format that made it says; the defaults for the reader's own.
AreaReplyRules open_mail_reply_rules(const std::string& area_name);
std::string open_mail_reply_address(uint64_t message_offset);
std::string open_mail_board_name();
bool open_mail_message_private(uint64_t message_offset);

}  // namespace tavrin

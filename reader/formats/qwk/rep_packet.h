// "Pack replies" for a Mail file made from a QWK packet: the REP packet,
// "<id>.REP" holding "<id>.MSG" in the board's message layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/file_time.h"
#include "reader/formats/qwk/qwk_record.h"

namespace tavrin {

// What one Reply file sends to the board.
struct RepMessage {
    bool is_private = false;
    uint16_t conference = 0;
    std::string to, from, subject;
    dos::FileTime written{};
    bool is_reply = false;
    uint32_t reply_to = 0;
    std::vector<std::string> lines;  // the text, without line ends
};

// True when the Mail file's first line is "FASTMAIL QWK <id>", with the id
// as written (not yet checked); the file's position is left anywhere.
bool qwk_packet_id(dos::File& mail_file, std::string& id);
// Takes "<id>.MSG" out of the existing REP `rep_name` as `earlier_name`,
// with the unarchiver's command line for taking earlier replies back;
// false after a message.
bool take_earlier_replies(const std::string& id, const std::string& rep_name, const std::string& earlier_name);
// Header and text records of one message.
std::string rep_message_bytes(const RepMessage& m);
// Packs `files` (the Reply files of the open Mail file, in packing order)
// for the board `id`; after a successful archiver run the packed ones are
// deleted and forgotten, `files` then naming them. Reports its failures.
bool pack_rep_packet(const std::string& id, std::vector<std::string>& files);

}  // namespace tavrin

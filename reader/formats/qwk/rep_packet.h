// "Pack replies" for a Mail file made from a QWK packet: the REP packet,
// "<id>.REP" holding "<id>.MSG" in the board's message layout.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/file_time.h"

namespace tavrin {

// One 128-byte message header of "<id>.MSG"; text fields blank-padded.
struct RepHeader {
    char status;            // ' ' public, '+' private
    char conference[7];     // in a reply: the conference, not a message number
    char date[8];           // MM-DD-YY
    char time[5];           // HH:MM
    char to[25];
    char from[25];
    char subject[25];
    char password[12];
    char reply_to[8];       // blanks for a new message
    char records[6];        // the header included
    uint8_t active;         // 0xE1
    uint8_t conference_le[2];
    uint8_t logical[2];
    char tag;
};
static_assert(sizeof(RepHeader) == 128);
static_assert(offsetof(RepHeader, conference) == 1);
static_assert(offsetof(RepHeader, date) == 8);
static_assert(offsetof(RepHeader, time) == 16);
static_assert(offsetof(RepHeader, to) == 21);
static_assert(offsetof(RepHeader, from) == 46);
static_assert(offsetof(RepHeader, subject) == 71);
static_assert(offsetof(RepHeader, password) == 96);
static_assert(offsetof(RepHeader, reply_to) == 108);
static_assert(offsetof(RepHeader, records) == 116);
static_assert(offsetof(RepHeader, active) == 122);
static_assert(offsetof(RepHeader, conference_le) == 123);
static_assert(offsetof(RepHeader, logical) == 125);
static_assert(offsetof(RepHeader, tag) == 127);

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
// Header and text records of one message.
std::string rep_message_bytes(const RepMessage& m);
// Packs `files` (the Reply files of the open Mail file, in packing order)
// for the board `id`; after a successful archiver run the packed ones are
// deleted and forgotten, `files` then naming them. Reports its failures.
bool pack_rep_packet(const std::string& id, std::vector<std::string>& files);

}  // namespace tavrin

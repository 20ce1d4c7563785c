// The Message index: one record for the packet, its areas in order of first
// appearance and, per area, the messages in file order followed by the
// user's own new messages. Texts stay in the Mail file.
#pragma once
#include <cstdint>

#include "platform/dos.h"

namespace tavrin {

// Message flags.
enum MessageFlag : uint8_t {
    kMarked = 0x01,
    kRead = 0x02,
    kKilled = 0x04,
    kRowChanged = 0x08,
    kToUser = 0x10,
    kReplied = 0x20,
    kOwnNew = 0x40,
};

struct MessageRecord {
    uint32_t number = 0;          // " Msg No: ", or the Reply file number of an own new message
    uint16_t date = 0;            // Date key
    uint8_t flags = 0;
    uint32_t line_count = 0;      // wider than 16 bits: a generated message may be very long
    // First line, in the Mail file or the own Reply file. 32 bits keep the
    // record at 40 bytes; indexing stops at a block beyond 4 GiB.
    uint32_t offset = 0;
    const char* from = nullptr;   // pooled, or the shared "<none>"
    const char* to = nullptr;
    const char* subject = nullptr;
};
// Boards number their messages to seven digits: 32 bits, and still 40 bytes.
static_assert(sizeof(MessageRecord) <= 40);
constexpr int64_t kLastMessageOffset = UINT32_MAX;

struct AreaRecord {
    char* name = nullptr;         // owned copy; compared case-sensitively
    int32_t message_count = 0;    // received messages in the Mail file
    int32_t unread_count = 0;
    int32_t list_length = 0;      // received, then own new messages
    int32_t replies_count = 0;
    int64_t first_offset = 0;
    uint32_t first_block = 0;     // its first message's place among the Mail file's blocks
    MessageRecord* messages = nullptr;  // none when not loaded
    int32_t saved_selected = 0;
    int32_t saved_row = 1;
    int16_t opened = 0;
    uint8_t list_order = 0;       // the message list's order (ListOrder)
    uint8_t unread_only = 0;      // the message list shows only what is unread
    uint8_t offered = 0;          // a conference of the board with no message in the Mail file
    int8_t join_mark = 0;         // +1 to be joined, -1 dropped at the next Pack
};

struct MessageIndex {
    uint16_t download_date = 0;   // Date key
    uint16_t download_time = 0;   // minutes since midnight
    int16_t board_net = 0;
    int16_t board_node = 0;
    int32_t area_count = -1;      // -1: no index
    AreaRecord* areas = nullptr;
    int16_t replies_total = 0;    // 16-bit, as the Pack replies rule sums them
    int16_t new_total = 0;
    int16_t highest_new = 0;
    char download_date_text[9] = {};
    char packet_id[9] = {};
};

}  // namespace tavrin

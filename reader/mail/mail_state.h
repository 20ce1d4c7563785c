// State of the mail subsystem: the Message index and what lives beside it.
#pragma once
#include <cstdint>
#include <vector>

#include "platform/dos.h"
#include "reader/mail/message_index.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

struct PoolNode {
    PoolNode* next;
    char* text;
};

// A slot of the pool's lookup table.
struct PoolSlot {
    uint32_t hash;       // 0: a free slot
    uint32_t length;     // of the node's text
    PoolNode* node;
};

// A part of the String pool: the nodes of some of its buckets, with a
// lookup table and blocks of their own, so that threads pooling the texts of
// different parts need not wait for each other. Its own cache lines.
struct alignas(64) PoolLane {
    // An open-addressed table over the lane's nodes: 91 buckets alone make
    // a pool of many thousand subjects slow to search.
    PoolSlot* lookup = nullptr;
    uint32_t lookup_mask = 0;
    uint32_t count = 0;
    // Nodes and their texts are cut from large blocks, chained here for
    // freeing; the buckets still link every node.
    void* arenas = nullptr;
    char* arena_next = nullptr;   // free room of the newest block
    size_t arena_left = 0;
    size_t arena_size = 0;        // of all the blocks
};

// What the pool takes from the index budget: what one lookup table and one
// row of blocks for all its texts would take, in the order the texts came,
// however its lanes hold them. So the budget runs out at the same text for
// any number of lanes.
struct PoolCharges {
    uint32_t count = 0;
    uint32_t table_slots = 0;     // 0: no table
    size_t arena_left = 0;
    size_t arena_size = 0;
};

class PoolLanes;

constexpr int kMostPoolLanes = 8;

struct StringPool {
    PoolNode* buckets[91] = {};
    PoolLane lanes[kMostPoolLanes];
    int lane_count = 1;
    uint8_t lane_of[91] = {};     // the lane of each bucket
    PoolCharges charges;
    // The budget had no room for a lookup table: the lanes search their buckets.
    bool tables_lost = false;
    // Threads pooling into the lanes during a build; stopped before the pool is freed.
    PoolLanes* at_work = nullptr;
    // Counts the frees: a text kept from before one is gone.
    uint32_t generation = 0;
};

struct MailState {
    MessageIndex index;
    dos::FilePtr mail_file;             // stays open while the index is in use
    int16_t low_memory = 0;
    MessageRecord scratch;
    char current_area_name[101] = {};
    char user_name[101] = {};
    char line_buffer[200] = {};         // the Line buffer the header readers look at
    StringPool pool;
    // The board's own message numbers of the Mail file's blocks, in file
    // order, when a packet format keeps them beside it (its Mail file has
    // room for six digits only); empty otherwise.
    std::vector<uint32_t> board_numbers;

    // Opening mail files.
    char last_mail_file[14] = {};
    SelectionList mail_files_list;
    char (*mail_names)[14] = nullptr;
    int32_t mail_name_count = 0;

    // The area list.
    SelectionList area_list;
    // The areas the list shows, in table order: every one, or with the
    // unread-only switch those with unread messages.
    std::vector<int32_t> area_rows;
    uint8_t areas_unread_only = 0;
    uint8_t all_conferences = 0;  // every conference the board offers, for the run
    int32_t current_area_index = -1;
    char area_title[64] = {};
    // Where the Personal mail list was left, for the Mail file open now.
    struct PersonalPlace {
        int32_t area = -1;        // the message highlighted, none at first
        int32_t index = -1;
        int32_t row = 1;          // on this row of the window
        uint8_t unread_only = 0;
    } personal;

    // Unpacking.
    char unpacked_name[16] = {};

    // The reading state kept beside the open Mail file.
    ReadMarks marks;
};

}  // namespace tavrin

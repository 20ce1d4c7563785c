// Building, freeing and reloading the Message index; the String pool.
#pragma once
#include <cstddef>
#include <string>

#include "platform/dos.h"
#include "reader/mail/message_index.h"

namespace tavrin {

bool open_mail_file(const char* name);
bool build_message_index(dos::File& f, MessageIndex& index);
void free_message_index(MessageIndex& index);
AreaRecord* add_area(MessageIndex& index, const char* name);
bool add_message(AreaRecord& area);
void drop_message_lists(MessageIndex& index);
MessageRecord* load_area_messages(MessageIndex& index, AreaRecord& area);
void scan_new_messages(AreaRecord* only_area);
const char* pool_string(const char* text);
// The number of the Mail file's block `ordinal`, whose " Msg No: " line
// gave `shown`: the board's whole number when one is kept for it and its
// last six digits agree, else `shown`.
uint32_t board_message_number(uint32_t ordinal, uint32_t shown);
void free_string_pool();

// How the build, and the Low-memory reload of an area, cut the text they
// read: chunks of `chunk_bytes`, read by at most `workers` threads, the
// build's texts pooled by `lanes` threads (0, 0, -1: as the file and the
// machine give; no lanes with 0). The result is the same for every choice.
void set_build_chunks(size_t chunk_bytes, int workers, int lanes = -1);
size_t build_chunk_bytes();
int build_workers();

}  // namespace tavrin

// Reading the Mail file format: the packet header and message blocks.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "reader/mail/message_index.h"

namespace tavrin {

constexpr int kLineBufferSize = 200;

// Reads one trimmed line into the Line buffer; false at end of file.
bool read_mail_line(dos::File& f);
bool line_begins(const char* text);
int16_t number_at(int column);
uint16_t make_date_key(int year, int month, int day);
bool read_packet_header(dos::File& f, MessageIndex& index);
bool read_message_header(dos::File& f);
// Whether a trimmed line is the Message separator.
bool is_message_separator(const char* line);
// The shared "<none>" text of absent From, To and Subject lines.
const char* none_text();
// The shared "" text of a field the pool had no memory for.
const char* no_memory_text();

}  // namespace tavrin

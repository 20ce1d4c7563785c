// The 128-byte message header record of MESSAGES.DAT and of a REP packet's
// "<id>.MSG".
#pragma once
#include <cstddef>
#include <cstdint>

namespace tavrin {

constexpr size_t kQwkRecord = 128;

// Text fields are blank-padded, not zero-ended.
struct QwkHeaderRecord {
    char status;      // in a reply: ' ' public, '+' private
    char number[7];   // in a reply: the conference, not a message number
    char date[8];     // MM-DD-YY
    char time[5];     // HH:MM
    char to[25];
    char from[25];
    char subject[25];
    char password[12];
    char reply_to[8];  // blanks for a new message
    char records[6];   // the header included
    uint8_t active;    // 0xE1; 0xE2: deleted
    uint8_t conference[2];
    uint8_t logical[2];
    char network_tag;
};
static_assert(sizeof(QwkHeaderRecord) == kQwkRecord);
static_assert(offsetof(QwkHeaderRecord, number) == 1);
static_assert(offsetof(QwkHeaderRecord, date) == 8);
static_assert(offsetof(QwkHeaderRecord, time) == 16);
static_assert(offsetof(QwkHeaderRecord, to) == 21);
static_assert(offsetof(QwkHeaderRecord, from) == 46);
static_assert(offsetof(QwkHeaderRecord, subject) == 71);
static_assert(offsetof(QwkHeaderRecord, password) == 96);
static_assert(offsetof(QwkHeaderRecord, reply_to) == 108);
static_assert(offsetof(QwkHeaderRecord, records) == 116);
static_assert(offsetof(QwkHeaderRecord, active) == 122);
static_assert(offsetof(QwkHeaderRecord, conference) == 123);
static_assert(offsetof(QwkHeaderRecord, logical) == 125);
static_assert(offsetof(QwkHeaderRecord, network_tag) == 127);

// Digits after leading blanks, up to the field's end or the first other
// character: the place past them, 0 when there are none.
size_t qwk_field_number(const char* p, size_t n, uint64_t& value);
// The record count: digits after leading blanks, then blanks or NULs only,
// or it is not a number and false.
bool qwk_record_count(const QwkHeaderRecord& h, uint64_t& count);

}  // namespace tavrin

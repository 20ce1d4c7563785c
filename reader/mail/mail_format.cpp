#include "reader/mail/mail_format.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/ascii_case.h"
#include "reader/mail/message_labels.h"
#include "reader/mail/short_bytes.h"
#include "reader/mail/string_pool.h"
#include "reader/shell/reader.h"
#include "reader/shell/text_helpers.h"

namespace tavrin {

namespace {

constexpr char kNone[] = "<none>";
// A From, To or Subject the pool had no memory for.
constexpr char kNoText[] = "";

// 35 blanks and the mark.
constexpr char kSeparator[] = "                                   *---**---*";
constexpr int kSeparatorLength = sizeof kSeparator - 1;
static_assert(kSeparatorLength == 45);
constexpr int kLabelLength = 9;

char* line_buffer() { return reader().mail.line_buffer; }

void copy_name(char* destination, const char* text, size_t length) {
    if (length > kNameMax) length = kNameMax;
    std::memcpy(destination, text, length);
    destination[length] = 0;
}

enum Label { kArea, kMsgNo, kFrom, kTo, kSubject, kNoLabel };
constexpr const char* kLabels[] = {"   Area: ", " Msg No: ", "   From: ", "     To: ", "Subject: "};

uint64_t load8(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, 8);
    return v;
}

// The label that each fourth character of a line may begin: it tells the labels apart.
constexpr auto kLabelByFourth = [] {
    std::array<uint8_t, 256> t{};
    t.fill(kNoLabel);
    t['A'] = kArea;
    t['g'] = kMsgNo;
    t['F'] = kFrom;
    t[' '] = kTo;
    t['j'] = kSubject;
    return t;
}();

Label label_of(const char* text) {
    // Looked up, not switched on: a jump on each label line's character is hard to foresee.
    Label label = Label(kLabelByFourth[uint8_t(text[3])]);
    if (label == kNoLabel) return kNoLabel;
    // Every label ends in a blank after its eight characters.
    static_assert(kLabelLength == 9);
    return load8(text) == load8(kLabels[label]) && text[8] == ' ' ? label : kNoLabel;
}

bool same_as_user(const char* value, size_t length, const char* user) {
    // The letters a to z in either case; the lengths must agree.
    if (length > kNameMax || user[length] != 0) return false;
    for (size_t i = 0; i < length; ++i) {
        if (dos::ascii_lower(value[i]) != dos::ascii_lower(user[i])) return false;
    }
    return true;
}

// The number at a column of a line of `length` characters (see number_at).
inline int16_t number_in(const char* line, size_t length, int column) {
    // A column beyond the end of a short line reads as 0.
    if (column < 0 || size_t(column) >= length) return 0;
    const char* p = line + column;
    // Most columns hold two digits and then no digit (or the line's end).
    if (size_t(column) + 2 <= length) {
        unsigned tens = unsigned(uint8_t(p[0])) - '0', ones = unsigned(uint8_t(p[1])) - '0';
        if (tens <= 9 && ones <= 9 && (size_t(column) + 2 == length || unsigned(uint8_t(p[2])) - '0' > 9))
            return int16_t(tens * 10 + ones);
    }
    const char* end = line + length;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    // 16-bit arithmetic, wrapping as the value it stands for does.
    uint16_t value = 0;
    for (unsigned digit; p < end && (digit = unsigned(uint8_t(*p)) - '0') <= 9; ++p) value = uint16_t(value * 10 + digit);
    if (negative) value = uint16_t(-value);
    return int16_t(value);
}

// The message number of a " Msg No: " value: as number_in, but in 32 bits,
// since boards number to seven digits.
inline uint32_t message_number_in(const char* line, size_t length) {
    const char* p = line;
    const char* end = line + length;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    uint32_t value = 0;
    for (unsigned digit; p < end && (digit = unsigned(uint8_t(*p)) - '0') <= 9; ++p) value = value * 10 + digit;
    return negative ? uint32_t(0) - value : value;
}

}  // namespace

bool separator_line(const char* text, int length) {
    // Whatever follows the mark is not looked at.
    return length >= kSeparatorLength && std::memcmp(text, kSeparator, kSeparatorLength) == 0;
}

BlockTarget reader_target() {
    MailState& mail = reader().mail;
    return {&mail.scratch, mail.current_area_name, mail.user_name};
}

bool take_label(const char* text, int length, BlockTexts& texts) {
    // Shorter lines cannot hold a label (a trailing blank of one is trimmed away).
    if (length < kLabelLength || text[7] != ':') return false;
    Label label = label_of(text);
    if (label == kNoLabel) return false;
    constexpr BlockTexts::Field kFieldOf[] = {BlockTexts::kArea, BlockTexts::kMsgNo, BlockTexts::kFrom, BlockTexts::kTo,
                                              BlockTexts::kSubject};
    BlockTexts::Field field = kFieldOf[label];
    // The To line is wanted for the flag even when no text is pooled.
    if (!texts.pool_texts && (field == BlockTexts::kFrom || field == BlockTexts::kSubject)) return true;
    size_t value_length = size_t(length) - kLabelLength;
    // The scanner's buffer may move under a long block: the value is copied.
    copy_short(texts.text[field], text + kLabelLength, value_length);
    texts.length[field] = uint32_t(value_length);
    texts.seen[field] = true;
    if (texts.hint && field < BlockTexts::kPooled) {
        // From the line, not the copy just written: reading that back would wait for the writes.
        texts.hash[field] = pool_lookup_hash(text + kLabelLength, value_length);
        texts.hashed[field] = true;
        texts.hint->fetch(texts.hash[field]);
    }
    return true;
}

void BlockTexts::settle(const char* user_name) {
    for (int f = 0; f < kPooled; ++f) {
        if (seen[f] && !hashed[f]) hash[f] = pool_lookup_hash(text[f], length[f]);
    }
    if (seen[kMsgNo]) {
        // Columns 9, 16, 19 and 22 of the line.
        const char* value = text[kMsgNo];
        size_t n = length[kMsgNo];
        number = message_number_in(value, n);
        date = make_date_key(number_in(value, n, 13), number_in(value, n, 7), number_in(value, n, 10));
    }
    // The flag follows the block's last To line, as its value does.
    to_user = seen[kTo] && same_as_user(text[kTo], length[kTo], user_name);
    settled = true;
}

void apply_block(BlockTexts& texts, const BlockTarget& target) {
    if (!texts.started) return;
    if (!texts.settled) texts.settle(target.user_name);
    MessageRecord& record = *target.record;
    record.offset = texts.offset;
    record.line_count = texts.line_count;
    record.flags = texts.to_user ? kToUser : 0;
    record.from = record.to = record.subject = kNone;
    if (texts.seen[BlockTexts::kMsgNo]) {
        record.number = texts.number;
        record.date = texts.date;
    }
    if (texts.seen[BlockTexts::kArea]) take_area_name(target.area_name, texts.text[BlockTexts::kArea], texts.length[BlockTexts::kArea]);
}

bool take_area_name(char* area_name, const char* value, size_t length) {
    // Most blocks repeat the area of the one before.
    if (length <= kNameMax && std::memcmp(area_name, value, length) == 0 && area_name[length] == 0) return false;
    copy_name(area_name, value, length);
    return true;
}

const char* pooled_text(const BlockTexts& texts, BlockTexts::Field field, PooledCandidate candidate) {
    if (!texts.seen[field]) return kNone;
    const char* value = texts.text[field];
    uint32_t length = texts.length[field];
    uint32_t bucket = texts.bucket[field] != BlockTexts::kNoBucket ? texts.bucket[field] : pool_bucket(value, length);
    const char* text = pooled_candidate(value, length, texts.hash[field], bucket, candidate);
    return text ? text : kNoText;
}

void finish_block(BlockTexts& texts) {
    if (!texts.started) return;
    apply_block(texts, reader_target());
    if (!texts.pool_texts) return;
    MessageRecord& scratch = reader().mail.scratch;
    scratch.from = pooled_text(texts, BlockTexts::kFrom);
    scratch.to = pooled_text(texts, BlockTexts::kTo);
    scratch.subject = pooled_text(texts, BlockTexts::kSubject);
}

namespace {

// Lines of any file through read_line_trimmed and the Line buffer.
bool read_block(dos::File& f) {
    char* line = line_buffer();
    int64_t offset;
    int length;
    do {
        offset = f.tell();
        if (!read_mail_line(f)) return false;
        length = int(std::strlen(line));
    } while (length == 0);

    if (offset > kLastMessageOffset) return false;
    BlockTexts texts;
    texts.started = true;
    texts.offset = uint32_t(offset);
    // Blank lines count only once a text line follows them.
    uint32_t pending_blank = 0;
    bool result = false;
    for (;;) {
        if (separator_line(line, length)) break;
        if (length == 0) {
            ++pending_blank;
        } else {
            texts.line_count += pending_blank + 1;
            pending_blank = 0;
        }
        if (take_label(line, length, texts)) result = true;
        if (!read_mail_line(f)) break;
        length = int(std::strlen(line));
    }
    finish_block(texts);
    return result;
}

}  // namespace

const char* none_text() { return kNone; }
const char* no_memory_text() { return kNoText; }

bool read_mail_line(dos::File& f) { return read_line_trimmed(line_buffer(), kLineBufferSize, f) != nullptr; }

bool line_begins(const char* text) { return std::strncmp(line_buffer(), text, std::strlen(text)) == 0; }

int16_t number_at(int column) {
    const char* line = line_buffer();
    return number_in(line, std::strlen(line), column);
}

uint16_t make_date_key(int year, int month, int day) {
    if (year > 1900) {
        year -= 1900;
    } else if (year < 70) {
        year += 100;
    }
    return uint16_t(((year - 70) * 13 + month) * 32 + day);
}

bool read_packet_header(dos::File& f, MessageIndex& index) {
    // A first block without an Area line must not join the area another file
    // ended with: the index, and so the reply numbers, would differ by run.
    reader().mail.current_area_name[0] = 0;
    if (!read_mail_line(f) || !line_begins("FASTMAIL")) return false;

    if (!read_mail_line(f) || !line_begins("Downloaded")) return false;
    int month = number_at(11);
    int day = number_at(14);
    index.download_date = make_date_key(number_at(19), month, day);
    index.download_time = uint16_t(number_at(24) * 60 + number_at(27));
    // Odd numbers in the line must not run past the nine bytes: cut to eight characters.
    char date_text[32];
    std::snprintf(date_text, sizeof date_text, "%04d%02d%02d", number_at(17), month, day);
    std::memcpy(index.download_date_text, date_text, 8);
    index.download_date_text[8] = 0;
    uint16_t two_second_steps = uint16_t(index.download_time * 30 + number_at(30) / 2);
    std::snprintf(index.packet_id, sizeof index.packet_id, "%04x%04x", unsigned(index.download_date),
                  unsigned(two_second_steps));

    if (!read_mail_line(f) || !line_begins("From ")) return false;
    index.board_net = number_at(5);
    index.board_node = number_at(9);
    // A FidoNet address with its zone: "From 1:234/5".
    const char* address = line_buffer() + 5;
    const char* colon = address;
    while (*colon >= '0' && *colon <= '9') ++colon;
    if (colon != address && *colon == ':') {
        const char* slash = std::strchr(colon, '/');
        index.board_net = int16_t(std::atoi(colon + 1));
        index.board_node = slash ? int16_t(std::atoi(slash + 1)) : 0;
    }

    if (!read_mail_line(f) || !line_begins("For ")) return false;
    copy_name(reader().mail.user_name, line_buffer() + 4, std::strlen(line_buffer() + 4));
    return true;
}

bool read_message_header(dos::File& f) { return read_block(f); }

bool is_message_separator(const char* line) { return separator_line(line, int(std::strlen(line))); }

}  // namespace tavrin

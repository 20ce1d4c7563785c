#include "reader/mail/mail_format.h"

#include <cstdio>
#include <cstring>

#include "platform/ascii_case.h"
#include "reader/mail/message_labels.h"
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
constexpr size_t kNameMax = 100;  // Current area name and User name hold 100 characters

char* line_buffer() { return reader().mail.line_buffer; }

void copy_name(char* destination, const char* text, size_t length) {
    if (length > kNameMax) length = kNameMax;
    std::memcpy(destination, text, length);
    destination[length] = 0;
}

enum Label { kArea, kMsgNo, kFrom, kTo, kSubject, kNoLabel };
constexpr const char* kLabels[] = {"   Area: ", " Msg No: ", "   From: ", "     To: ", "Subject: "};

Label label_of(const char* text) {
    // The fourth character tells the labels apart.
    Label label;
    switch (text[3]) {
    case 'A': label = kArea; break;
    case 'g': label = kMsgNo; break;
    case 'F': label = kFrom; break;
    case ' ': label = kTo; break;
    case 'j': label = kSubject; break;
    default: return kNoLabel;
    }
    return std::memcmp(text, kLabels[label], kLabelLength) == 0 ? label : kNoLabel;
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
int16_t number_in(const char* line, size_t length, int column) {
    // A column beyond the end of a short line reads as 0.
    if (column < 0 || size_t(column) >= length) return 0;
    const char* p = line + column;
    const char* end = line + length;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    bool negative = false;
    if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
    // 16-bit arithmetic, wrapping as the value it stands for does.
    uint16_t value = 0;
    for (; p < end && *p >= '0' && *p <= '9'; ++p) value = uint16_t(value * 10 + (*p - '0'));
    if (negative) value = uint16_t(-value);
    return int16_t(value);
}

void keep_text(BlockTexts& texts, BlockTexts::Field field, const char* value, size_t length) {
    if (!texts.pool_texts) return;
    // The scanner's buffer may move under a long block: the text is copied.
    std::memcpy(texts.text[field], value, length);
    texts.length[field] = uint32_t(length);
    texts.hash[field] = pool_lookup_hash(value, length);
    texts.seen[field] = true;
    prefetch_pooled(texts.hash[field]);
}

}  // namespace

bool separator_line(const char* text, int length) {
    // Whatever follows the mark is not looked at.
    return length >= kSeparatorLength && std::memcmp(text, kSeparator, kSeparatorLength) == 0;
}

bool take_label(const char* text, int length, BlockTexts& texts) {
    // Shorter lines cannot hold a label (a trailing blank of one is trimmed away).
    if (length < kLabelLength || text[7] != ':') return false;
    Label label = label_of(text);
    if (label == kNoLabel) return false;

    MailState& mail = reader().mail;
    const char* value = text + kLabelLength;
    size_t value_length = size_t(length) - kLabelLength;
    MessageRecord& scratch = mail.scratch;
    switch (label) {
    case kArea:
        // Most blocks repeat the area of the one before.
        if (value_length > kNameMax || std::memcmp(mail.current_area_name, value, value_length) != 0 ||
            mail.current_area_name[value_length] != 0) {
            copy_name(mail.current_area_name, value, value_length);
        }
        break;
    case kMsgNo:
        scratch.number = uint16_t(number_in(text, size_t(length), 9));
        scratch.date = make_date_key(number_in(text, size_t(length), 22), number_in(text, size_t(length), 16),
                                     number_in(text, size_t(length), 19));
        break;
    case kFrom:
        keep_text(texts, BlockTexts::kFrom, value, value_length);
        break;
    case kTo:
        keep_text(texts, BlockTexts::kTo, value, value_length);
        // The flag follows the block's last To line, as its value does.
        if (same_as_user(value, value_length, mail.user_name)) {
            scratch.flags |= kToUser;
        } else {
            scratch.flags &= uint8_t(~kToUser);
        }
        break;
    case kSubject:
        keep_text(texts, BlockTexts::kSubject, value, value_length);
        break;
    case kNoLabel:
        break;
    }
    return true;
}

const char* pooled_text(const BlockTexts& texts, BlockTexts::Field field) {
    if (!texts.seen[field]) return kNone;
    const char* text = pool_string(texts.text[field], texts.length[field], texts.hash[field]);
    return text ? text : kNoText;
}

void finish_block(const BlockTexts& texts) {
    if (!texts.started) return;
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

    MessageRecord& scratch = reader().mail.scratch;
    if (offset > kLastMessageOffset) return false;
    scratch.offset = uint32_t(offset);
    scratch.line_count = 0;
    scratch.flags = 0;
    BlockTexts texts;
    texts.started = true;
    // Blank lines count only once a text line follows them.
    uint32_t pending_blank = 0;
    bool result = false;
    for (;;) {
        if (separator_line(line, length)) break;
        if (length == 0) {
            ++pending_blank;
        } else {
            scratch.line_count += pending_blank + 1;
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

    if (!read_mail_line(f) || !line_begins("For ")) return false;
    copy_name(reader().mail.user_name, line_buffer() + 4, std::strlen(line_buffer() + 4));
    return true;
}

bool read_message_header(dos::File& f) { return read_block(f); }

bool is_message_separator(const char* line) { return separator_line(line, int(std::strlen(line))); }

}  // namespace tavrin

#include "reader/formats/qwk/rep_take_back.h"

#include <cstring>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/file_time.h"
#include "platform/temporary_files.h"
#include "reader/formats/qwk/qwk_area_names.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_record.h"
#include "reader/formats/qwk/rep_packet.h"
#include "reader/mail/area_lookup.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/writing.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr char kLineEnd = char(0xE3);

// One message of the REP, as the board would have read it.
struct PackedMessage {
    bool is_private = false;
    uint16_t conference = 0;
    std::string to, subject;
    uint32_t reply_to = 0;  // 0: a new message
    std::vector<std::string> lines;
};

std::string field(const char* p, size_t n) {
    while (n > 0 && (p[n - 1] == ' ' || p[n - 1] == '\0')) --n;
    return std::string(p, n);
}

uint32_t field_number(const char* p, size_t n) {
    uint64_t v = 0;
    size_t i = 0;
    while (i < n && p[i] == ' ') ++i;
    for (; i < n && p[i] >= '0' && p[i] <= '9' && v <= UINT32_MAX; ++i) v = v * 10 + uint64_t(p[i] - '0');
    return v > UINT32_MAX ? 0 : uint32_t(v);
}

bool starts_with(const std::string& s, const char* prefix) { return s.compare(0, std::strlen(prefix), prefix) == 0; }

// The text's lines; the long To and Subject lines the packing put first
// (with a blank line after them) go back into the fields.
void take_text(std::string text, PackedMessage& m) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\0')) text.pop_back();
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find(kLineEnd, at);
        if (end == std::string::npos) end = text.size();
        m.lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    size_t top = 0;
    while (top < m.lines.size() && (starts_with(m.lines[top], "To: ") || starts_with(m.lines[top], "Subject: ")))
        ++top;
    if (top == 0 || top >= m.lines.size() || !m.lines[top].empty()) return;
    for (size_t i = 0; i < top; ++i) {
        const std::string& line = m.lines[i];
        if (starts_with(line, "To: ")) m.to = line.substr(4);
        else m.subject = line.substr(9);
    }
    m.lines.erase(m.lines.begin(), m.lines.begin() + long(top) + 1);
}

// The messages of "<id>.MSG"; false when it is not one whole.
bool read_packed_messages(const std::string& name, std::vector<PackedMessage>& out) {
    dos::FilePtr f = dos::open_file(name, "rb");
    if (!f) return false;
    char record[kQwkRecord];
    if (f->read(record, kQwkRecord) != kQwkRecord) return false;
    for (;;) {
        size_t got = f->read(record, kQwkRecord);
        if (got == 0) return !f->error();
        if (got != kQwkRecord) return false;
        QwkHeaderRecord h;
        std::memcpy(&h, record, kQwkRecord);
        uint64_t count;
        if (!qwk_record_count(h, count)) return false;
        std::string text;
        // Record by record: the count is not trusted for memory.
        for (uint64_t i = 1; i < count; ++i) {
            if (f->read(record, kQwkRecord) != kQwkRecord) return false;
            text.append(record, kQwkRecord);
        }
        PackedMessage m;
        m.is_private = h.status == '+' || h.status == '*';
        m.conference = uint16_t(h.conference[0] | h.conference[1] << 8);
        m.to = field(h.to, sizeof h.to);
        m.subject = field(h.subject, sizeof h.subject);
        m.reply_to = field_number(h.reply_to, sizeof h.reply_to);
        take_text(std::move(text), m);
        out.push_back(std::move(m));
    }
}

// The reply number of each received message by its area and board number,
// from one walk of the Mail file's blocks (reply numbers count in area-table
// order, board numbers go by place in the file).
std::map<std::pair<int32_t, uint32_t>, int> reply_numbers_by_board_number(dos::File& f) {
    MailState& mail = reader().mail;
    MessageIndex& index = mail.index;
    std::map<std::pair<int32_t, uint32_t>, int> found;
    if (index.area_count <= 0) return found;
    std::vector<int32_t> first(size_t(index.area_count)), seen(size_t(index.area_count), 0);
    int32_t running = 1;
    for (int32_t a = 0; a < index.area_count; ++a) {
        first[size_t(a)] = running;
        running += index.areas[a].message_count;
    }
    if (!f.seek(0)) return found;
    for (int i = 0; i < 4; ++i) read_mail_line(f);
    uint32_t block = 0;
    int32_t hint = -1;
    while (read_message_header(f)) {
        uint32_t number = board_message_number(block++, mail.scratch.number);
        AreaRecord* area = find_area(index, mail.current_area_name, hint);
        if (!area) continue;
        int32_t a = int32_t(area - index.areas);
        hint = a;
        int32_t i = seen[size_t(a)]++;
        if (i < area->message_count) found.emplace(std::make_pair(a, number), first[size_t(a)] + i);
    }
    return found;
}

int highest_new_number() {
    char pattern[16];
    std::snprintf(pattern, sizeof pattern, "%.8s.%c??", reader().mail.index.packet_id, kNewKind);
    int highest = 0;
    dos::DirSearch search;
    for (bool more = search.first(pattern); more; more = search.next())
        highest = std::max(highest, reply_file_number(search.name().c_str()));
    return highest;
}

// A Reply file as Reply or Add would have written it; false after a message.
bool write_reply_file(const std::string& name, const std::string& area, const PackedMessage& m) {
    dos::FilePtr f = open_or_report(name, "wt");
    if (!f) return false;
    write_reply_header(*f, area.c_str(), m.to.c_str(), m.subject.c_str(), m.is_private ? 'P' : 'N');
    for (const std::string& line : m.lines) {
        f->write(line.data(), line.size());
        f->puts("\n");
    }
    bool ok = !f->error();
    ok = f->close() && ok;
    if (ok) return true;
    dos::remove_file(name);
    show_error("Error writing to file");
    return false;
}

bool written_before(const dos::FileTime& a, const dos::FileTime& b) {
    auto key = [](const dos::FileTime& t) { return std::tie(t.year, t.month, t.day, t.hour, t.minute, t.second); };
    return key(a) < key(b);
}

}  // namespace

void take_rep_replies_back(dos::File& mail_file, const std::string& id) {
    if (!valid_qwk_id(id)) return;
    dos::DirSearch search;
    if (!search.first(id + ".REP")) return;
    const std::string rep_name = search.name();
    // A REP older than the Mail file was packed from an earlier packet's
    // replies (sent, most likely): taken back, they would go a second time.
    dos::FileTime rep_time, mail_time;
    if (dos::file_time(rep_name, rep_time) && dos::file_time(mail_file.name(), mail_time) &&
        written_before(rep_time, mail_time))
        return;
    if (!ask_confirm(("Extract messages from " + rep_name).c_str())) return;

    MailState& mail = reader().mail;
    QwkCompanion companion;
    if (!read_qwk_companion(qwk_companion_name(mail_file.name()), companion)) {
        show_error("Cannot open " + qwk_companion_name(mail_file.name()));
        return;
    }
    const std::string taken_name = id + ".$MS";
    dos::TemporaryFile taken_file(taken_name);
    if (!take_earlier_replies(id, rep_name, taken_name)) return;  // reported
    std::vector<PackedMessage> messages;
    bool whole = read_packed_messages(taken_name, messages);
    dos::remove_file(taken_name);

    const std::vector<std::string> area_names = qwk_area_names(companion.conferences);
    std::map<std::pair<int32_t, uint32_t>, int> replied = reply_numbers_by_board_number(mail_file);
    int next_new = highest_new_number();
    size_t left = 0;  // messages that stay in the REP only
    for (const PackedMessage& m : messages) {
        AreaRecord* area = nullptr;
        for (size_t i = 0; i < companion.conferences.size() && !area; ++i)
            if (companion.conferences[i].number == m.conference)
                area = find_area(mail.index, area_names[i].c_str());
        if (!area) {
            ++left;
            continue;
        }
        std::string name;
        auto answered = m.reply_to ? replied.find({int32_t(area - mail.index.areas), m.reply_to}) : replied.end();
        if (answered != replied.end()) {
            name = reply_file_name(kReplyKind, answered->second);
            // A newer reply to the same message is the user's: it stays.
            if (dos::exists(name)) {
                ++left;
                continue;
            }
        } else {
            name = reply_file_name(kNewKind, ++next_new);
        }
        if (!write_reply_file(name, area->name, m)) ++left;
    }
    if (whole && left == 0) {
        dos::remove_file(rep_name);
        return;
    }
    show_error("Not every reply of " + rep_name + " was taken back: it is kept");
}

}  // namespace tavrin

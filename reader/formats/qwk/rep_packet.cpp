#include "reader/formats/qwk/rep_packet.h"

#include "reader/formats/qwk/qwk_conference_marks.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "platform/file_time.h"
#include "platform/temporary_files.h"
#include "platform/ascii_case.h"
#include "reader/formats/qwk/qwk_area_names.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_lines.h"
#include "reader/mail/area_lookup.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/replies/packing.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr char kLineEnd = char(0xE3);
constexpr size_t kRecord = kQwkRecord;
constexpr size_t kFieldMax = 25;
constexpr const char* kMark = "FASTMAIL QWK";

// What Pack replies takes from one Reply file.
struct ReplyFile {
    std::string area, to, subject;
    bool is_private = false;
    std::vector<std::string> lines;
};

void trim_end(std::string& s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
}

// A header line "LABEL: value" (label of eight columns, ':' at column 7).
bool header_value(const std::string& line, const char* label, std::string& value) {
    if (line.size() < 8 || line.compare(0, 8, label, 8) != 0 || (line.size() > 8 && line[8] != ' ')) return false;
    value = line.size() > 9 ? line.substr(9) : std::string();
    return true;
}

// The area as the rest of the reader finds it: the block reader's Area
// line, blank lines before the block skipped; "" when there is none.
std::string reply_area(dos::File& f) {
    MailState& mail = reader().mail;
    mail.current_area_name[0] = '\0';
    if (!f.seek(0)) return std::string();
    read_message_header(f);
    std::string area = mail.current_area_name;
    f.seek(0);
    return area;
}

// Blank lines before the header block are passed over; the block ends at
// its empty line, or at the first line that is no header line, which then
// begins the text.
bool read_reply_file(const std::string& name, ReplyFile& r) {
    dos::FilePtr f = open_or_report(name, "rb");
    if (!f) return false;
    r.area = reply_area(*f);
    std::string line, value, ignored;
    bool in_header = true, started = false;
    while (read_qwk_line(*f, line, std::string::npos)) {
        trim_end(line);
        if (in_header) {
            if (line.empty()) {
                in_header = !started;
                continue;
            }
            started = true;
            if (header_value(line, "   Area:", ignored)) continue;
            if (header_value(line, "     To:", r.to)) continue;
            if (header_value(line, "Subject:", r.subject)) continue;
            if (header_value(line, " Status:", value)) {
                r.is_private = value == "Private";
                continue;
            }
            in_header = false;
        }
        r.lines.push_back(line);
    }
    if (f->error()) {
        show_error("Cannot open " + name);
        return false;
    }
    while (!r.lines.empty() && r.lines.back().empty()) r.lines.pop_back();
    return true;
}

// The conference whose area name this is, in any letter case.
const QwkConference* conference_named(const QwkCompanion& c, const std::vector<std::string>& area_names,
                                      const std::string& area) {
    for (size_t i = 0; i < area_names.size(); ++i)
        if (dos::same_ignoring_case(area_names[i], area)) return &c.conferences[i];
    return nullptr;
}

// The area of the message a reply number names (they count in area-table
// order), or none.
const AreaRecord* answered_area(int reply_number) {
    const MessageIndex& index = reader().mail.index;
    int32_t first = 1;
    for (int32_t a = 0; a < index.area_count; ++a) {
        const AreaRecord& area = index.areas[a];
        if (reply_number >= first && reply_number < first + area.message_count) return &area;
        first += area.message_count;
    }
    return nullptr;
}

// The full board numbers of the messages with the given reply numbers:
// reply numbers count in area-table order, the companion's numbers in file
// order, so the Mail file's blocks are walked until every one is placed.
std::map<int, uint32_t> board_numbers(const QwkCompanion& c, const std::vector<int>& reply_numbers) {
    MailState& mail = reader().mail;
    MessageIndex& index = mail.index;
    std::map<int, uint32_t> found;
    if (reply_numbers.empty() || index.area_count <= 0) return found;
    std::vector<int32_t> first(size_t(index.area_count)), seen(size_t(index.area_count), 0);
    int32_t running = 1;
    for (int32_t a = 0; a < index.area_count; ++a) {
        first[size_t(a)] = running;
        running += index.areas[a].message_count;
    }
    std::map<int, bool> wanted;
    for (int n : reply_numbers) wanted[n] = true;

    dos::File& f = *mail.mail_file;
    f.seek(0);
    for (int i = 0; i < 4; ++i) read_mail_line(f);
    size_t block = 0;
    int32_t hint = -1;
    while (found.size() < wanted.size() && read_message_header(f)) {
        AreaRecord* area = find_area(index, mail.current_area_name, hint);
        if (area) {
            int32_t a = int32_t(area - index.areas);
            hint = a;
            int32_t i = seen[size_t(a)]++;
            int n = first[size_t(a)] + i;
            if (i < area->message_count && wanted.count(n) && !found.count(n))
                found[n] = block < c.numbers.size() ? c.numbers[block] : mail.scratch.number;
        }
        ++block;
    }
    return found;
}

size_t replace_line_ends(std::string& text) {
    size_t n = 0;
    for (char& ch : text)
        if (ch == kLineEnd) {
            ch = '?';
            ++n;
        }
    return n;
}

void put_field(char* field, size_t size, const std::string& text) {
    std::memcpy(field, text.data(), std::min(size, text.size()));
}

bool write_all(dos::File& f, const std::string& bytes) { return f.write(bytes.data(), bytes.size()) == bytes.size(); }

// The messages of an earlier "<id>.MSG", whole ones only; false when the
// file is not one.
bool copy_earlier_messages(dos::File& from, dos::File& to) {
    char record[kRecord];
    if (from.read(record, kRecord) != kRecord) return false;
    for (;;) {
        size_t got = from.read(record, kRecord);
        if (got == 0) return !from.error();
        if (got != kRecord) return false;
        QwkHeaderRecord h;
        std::memcpy(&h, record, kRecord);
        uint64_t count;
        // A board would read no count from "2x".
        if (!qwk_record_count(h, count)) return false;
        if (count == 0) count = 1;  // a message without text
        for (uint64_t i = 0;; ++i) {
            if (to.write(record, kRecord) != kRecord) return false;
            if (i + 1 == count) break;
            if (from.read(record, kRecord) != kRecord) return false;
        }
    }
}

// "<id>.MSG": the id's record, the earlier pack's messages (when taken
// out), then the new ones. Every write is checked; a failed file is removed.
bool write_message_file(const std::string& id, const std::string& msg_name, const std::string& earlier_name,
                        const std::vector<RepMessage>& messages) {
    dos::FilePtr out = open_or_report(msg_name, "wb");
    if (!out) return false;
    std::string first = id;
    first.resize(kRecord, ' ');
    bool ok = write_all(*out, first);
    if (ok && dos::exists(earlier_name)) {
        dos::FilePtr earlier = dos::open_file(earlier_name, "rb");
        if (!earlier || !copy_earlier_messages(*earlier, *out)) {
            bool write_failed = out->error();
            out.reset();
            dos::remove_file(msg_name);
            show_error(write_failed ? "Error writing to file" : "Unpack failed");
            return false;
        }
    }
    for (size_t i = 0; i < messages.size() && ok; ++i) ok = write_all(*out, rep_message_bytes(messages[i]));
    ok = ok && out->sync();
    ok = out->close() && ok;
    out.reset();
    if (!ok) {
        dos::remove_file(msg_name);
        show_error("Error writing to file");
    }
    return ok;
}

}  // namespace

// Takes "<id>.MSG" out of the existing "<id>.REP" as `earlier_name`, with
// the unarchiver's command line for taking earlier replies back.
bool take_earlier_replies(const std::string& id, const std::string& rep_name, const std::string& earlier_name) {
    const common::ConfigurationBlock& c = config();
    const std::string msg_name = id + ".MSG";
    std::string unarchiver = common::field_text(c.unarchive_program);
    if (!program_found(unarchiver)) return false;
    dos::remove_file(msg_name);
    dos::remove_file(earlier_name);
    std::vector<std::string> argv{unarchiver};
    add_options(argv, common::field_text(c.unarchive_options).c_str());
    argv.push_back(rep_name);
    argv.push_back(msg_name);
    int status = run_program(unarchiver.c_str(), argv, true, "");
    if (status != 0 || !dos::rename_file(msg_name, earlier_name)) {
        dos::remove_file(msg_name);
        show_error("Unpack failed");
        return false;
    }
    return true;
}

bool qwk_packet_id(dos::File& mail_file, std::string& id) {
    if (!mail_file.seek(0)) return false;
    std::string line;
    if (!read_qwk_line(mail_file, line)) return false;
    size_t n = std::strlen(kMark);
    if (line.compare(0, n, kMark) != 0 || (line.size() > n && line[n] != ' ')) return false;
    id = line.size() > n ? line.substr(n + 1) : std::string();
    trim_end(id);
    return true;
}

std::string rep_message_bytes(const RepMessage& m) {
    QwkHeaderRecord h;
    std::memset(&h, ' ', sizeof h);
    h.status = m.is_private ? '+' : ' ';
    put_field(h.number, sizeof h.number, std::to_string(m.conference));
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02d-%02d-%02d", m.written.month % 100, m.written.day % 100, m.written.year % 100);
    put_field(h.date, sizeof h.date, buf);
    std::snprintf(buf, sizeof buf, "%02d:%02d", m.written.hour % 100, m.written.minute % 100);
    put_field(h.time, sizeof h.time, buf);
    put_field(h.to, sizeof h.to, m.to);
    put_field(h.from, sizeof h.from, m.from);
    put_field(h.subject, sizeof h.subject, m.subject);
    if (m.is_reply && m.reply_to <= 99999999u) put_field(h.reply_to, sizeof h.reply_to, std::to_string(m.reply_to));

    // Longer values go first in the text, so that the board loses nothing of them.
    std::string text;
    if (m.to.size() > kFieldMax) text += "To: " + m.to + kLineEnd;
    if (m.subject.size() > kFieldMax) text += "Subject: " + m.subject + kLineEnd;
    if (!text.empty()) text += kLineEnd;
    for (const std::string& line : m.lines) text += line + kLineEnd;
    // The record count has six digits.
    if (text.size() > (999999 - 1) * kRecord) text.resize((999999 - 1) * kRecord);
    text.append((kRecord - text.size() % kRecord) % kRecord, ' ');
    put_field(h.records, sizeof h.records, std::to_string(1 + text.size() / kRecord));
    h.active = 0xE1;
    h.conference[0] = uint8_t(m.conference & 0xFF);
    h.conference[1] = uint8_t(m.conference >> 8);
    h.logical[0] = h.logical[1] = 0;
    h.network_tag = ' ';
    return std::string(reinterpret_cast<const char*>(&h), sizeof h) + text;
}

bool pack_rep_packet(const std::string& id, std::vector<std::string>& files) {
    MailState& mail = reader().mail;
    if (!valid_qwk_id(id)) {
        show_error("Mail file has bad header");
        return false;
    }
    const std::string companion_name = qwk_companion_name(mail.mail_file->name());
    QwkCompanion companion;
    if (!read_qwk_companion(companion_name, companion)) {
        show_error("Cannot open " + companion_name);
        return false;
    }

    std::vector<RepMessage> messages;
    std::vector<std::string> packed, kept;
    std::vector<int> reply_numbers;
    const std::vector<std::string> area_names = qwk_area_names(companion.conferences);
    size_t line_ends_replaced = 0;
    for (const std::string& name : files) {
        ReplyFile r;
        if (!read_reply_file(name, r)) return false;
        bool is_reply = name.size() > 9 && name[9] == kReplyKind;
        // A reply goes to the conference of the message it answers.
        if (const AreaRecord* answered = is_reply ? answered_area(reply_file_number(name.c_str())) : nullptr)
            r.area = answered->name;
        const QwkConference* conf = conference_named(companion, area_names, r.area);
        if (!conf) {
            // A board takes no conference it did not list.
            char text[200];
            std::snprintf(text, sizeof text, "Area %.60s of reply %.40s is not on the board: reply kept",
                          r.area.c_str(), name.c_str());
            show_error(text);
            kept.push_back(name);
            continue;
        }
        // The board's line end inside a line would split it there.
        for (std::string* text : {&r.to, &r.subject})
            line_ends_replaced += replace_line_ends(*text);
        for (std::string& line : r.lines) line_ends_replaced += replace_line_ends(line);
        RepMessage m;
        m.is_private = r.is_private;
        m.conference = conf->number;
        m.to = r.to.empty() ? "All" : r.to;
        m.from = mail.user_name;
        m.subject = r.subject;
        if (!dos::file_time(name, m.written)) {
            dos::Date d = dos::today();
            m.written = {d.year, d.month, d.day, 0, 0, 0};
        }
        m.is_reply = is_reply;
        if (m.is_reply) reply_numbers.push_back(reply_file_number(name.c_str()));
        m.lines = std::move(r.lines);
        messages.push_back(std::move(m));
        packed.push_back(name);
    }
    // Conferences to join and drop go as messages of their own.
    const std::string marks_name = conference_marks_name(mail.mail_file->name());
    std::string control_report;
    std::vector<RepMessage> controls =
        control_messages(companion, read_conference_marks(marks_name), mail.user_name, control_report);
    if (packed.empty() && controls.empty()) return false;

    std::map<int, uint32_t> numbers = board_numbers(companion, reply_numbers);
    for (size_t i = 0; i < messages.size(); ++i) {
        RepMessage& m = messages[i];
        if (!m.is_reply) continue;
        auto it = numbers.find(reply_file_number(packed[i].c_str()));
        // A reply to a message the Mail file no longer has goes as a new one.
        m.is_reply = it != numbers.end();
        if (m.is_reply) m.reply_to = it->second;
    }

    const std::string msg_name = id + ".MSG";
    const std::string earlier_name = id + ".$MS";
    // Neither may outlast the pack, also when a hang-up ends it.
    dos::TemporaryFile msg_file(msg_name), earlier_file(earlier_name);
    std::string rep_name = id + ".REP";
    dos::DirSearch search;
    if (search.first(rep_name)) {
        // An earlier pack not yet uploaded would lose its messages to this
        // one. Its name as the directory holds it, so that the archiver
        // updates it rather than making a second one.
        rep_name = search.name();
        std::string question = "Keep the replies already in " + rep_name;
        if (ask_confirm(question.c_str()) && !take_earlier_replies(id, rep_name, earlier_name)) return false;
    }
    for (RepMessage& c : controls) messages.push_back(std::move(c));
    bool written = write_message_file(id, msg_name, earlier_name, messages);
    dos::remove_file(earlier_name);
    if (!written) return false;

    const common::ConfigurationBlock& c = config();
    std::string archiver = common::field_text(c.archive_program);
    std::vector<std::string> argv{archiver};
    add_options(argv, common::field_text(c.archive_options).c_str());
    argv.push_back(rep_name);
    argv.push_back(msg_name);
    int status = run_program(archiver.c_str(), argv, true, "");
    dos::remove_file(msg_name);
    if (status != 0) {
        show_error("Non-zero exit status returned");
        return false;
    }
    files = packed;
    forget_packed_replies(files);
    // Asked once: the marks go with the packet.
    dos::remove_file(marks_name);
    for (int32_t a = 0; a < mail.index.area_count; ++a) mail.index.areas[a].join_mark = 0;
    if (!control_report.empty()) show_notice(control_report);
    if (!kept.empty()) {
        // The kept Reply files still count.
        match_replies();
        scan_new_messages(nullptr);
        reset_side_file_presence();
    }
    if (line_ends_replaced == 1) show_error("Warning: 1 character \xE3 was sent as ?");
    if (line_ends_replaced > 1)
        show_error("Warning: " + std::to_string(line_ends_replaced) + " characters \xE3 were sent as ?");
    return true;
}

}  // namespace tavrin

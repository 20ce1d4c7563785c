/*
 * Packs the user's Reply files into a Blue Wave reply packet, "<id>.NEW". The id comes from the
 * Mail file's first line through bw_packet_id; pack_bw_replies then uses the companion to look up
 * each reply's area, limits and answered message. Each reply becomes an Outgoing, a finished
 * record with its text, and those of an earlier packet can be put before the new ones. Text files
 * are named only after this merge, then the UPL is written and the archiver run in a work
 * directory. The Reply files are forgotten last, once the new packet has its name.
 */
#include "reader/formats/bluewave/bw_upl.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "common/configuration_block.h"
#include "platform/ascii_case.h"
#include "platform/file_time.h"
#include "platform/temporary_files.h"
#include "platform/whole_file.h"
#include "reader/formats/bluewave/bw_companion.h"
#include "reader/formats/bluewave/bw_records.h"
#include "reader/formats/outgoing_reply.h"
#include "reader/formats/packet_work.h"
#include "reader/shell/configuration.h"
#include "reader/shell/program_run.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/packing.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr const char* kMark = "FASTMAIL BW";
constexpr const char* kReaderName = "Tavrin";
// Stored with 10 added to each byte, so "1.0" goes into the header as ";8:".
constexpr const char* kVersion = "1.0";

// Copies at most N - 1 bytes and writes no NUL itself, so the field must be zeroed beforehand; a
// longer text is cut.
template <size_t N>
void put_text(char (&field)[N], const std::string& text) {
    // NUL-ended within the field.
    std::memcpy(field, text.data(), std::min(N - 1, text.size()));
}

// A reply's text file and its record, ready for the UPL.
struct Outgoing {
    UplRecord record;
    std::string text;
};

// The offset in the Mail file of the message with reply number `n`.
bool replied_message_offset(int n, uint64_t& offset) {
    MessageIndex& index = reader().mail.index;
    // Reply numbers count from 1 through the areas in order. With areas of 3 and 5 messages,
    // number 4 skips the first area, making first 4, and is entry 0 of the second.
    int first = 1;
    for (int32_t i = 0; i < index.area_count; ++i) {
        AreaRecord& area = index.areas[i];
        if (n < first + area.message_count) {
            // Only a number below 1 gets here; it would index before the list.
            if (n < first) return false;
            MessageRecord* list = load_area_messages(index, area);
            if (!list) return false;
            offset = list[n - first].offset;
            return true;
        }
        first += area.message_count;
    }
    return false;
}

// The records and texts of an earlier "<id>.NEW", taken out in a work
// directory of their own; false after "Unpack failed" or the unarchiver
// found missing.
bool take_earlier_replies(const std::string& id, const std::string& new_name, std::vector<Outgoing>& earlier) {
    if (!program_found(common::field_text(config().unarchive_program))) return false;
    WorkDirectory work;
    // Each step runs only if those before it worked, and all failures end in the one message
    // below.
    bool ok = work.make("tavb") && run_unarchiver_in(work, new_name) == 0;
    std::string upl;
    ok = ok && dos::read_whole_file(work.path(id + ".UPL"), upl) && upl.size() >= sizeof(UplHeader);
    size_t header_size = 0, record_size = 0;
    if (ok) {
        UplHeader h;
        std::memcpy(&h, upl.data(), sizeof h);
        // The packet's own sizes are used as steps but never taken below the known structs. A
        // record size of 0 thus becomes 320, and the loop still moves on.
        header_size = std::max<size_t>(le16(h.header_size), sizeof(UplHeader));
        record_size = std::max<size_t>(le16(h.record_size), sizeof(UplRecord));
    }
    for (size_t at = header_size; ok && at < upl.size(); at += record_size) {
        // A tail shorter than a record fails the whole packet: with a 256-byte header and two
        // records of 320, 896 bytes pass and 900 don't.
        if (upl.size() - at < record_size) {
            ok = false;
            break;
        }
        Outgoing o;
        // Only the known 320 bytes are kept of a longer record, which fits the record size the new
        // header will give.
        std::memcpy(&o.record, upl.data() + at, sizeof o.record);
        std::string file = field_string(o.record.text_file);
        // The name comes from the packet, so it must begin with a valid id and hold no path
        // separator or drive colon before it is joined to the work directory.
        ok = valid_bw_id(file.substr(0, file.find('.'))) && file.find_first_of("/\\:") == std::string::npos &&
             dos::read_whole_file(work.path(file), o.text);
        // Added even when the text failed to load; the caller gives up on false and doesn't use
        // the list.
        earlier.push_back(std::move(o));
    }
    if (!ok) show_error("Unpack failed");
    return ok;
}

// The Reply file's text as the board takes it: CR LF lines.
std::string text_of(const OutgoingReply& r) {
    std::string text;
    for (const std::string& line : r.lines) text += line + "\r\n";
    return text;
}

}  // namespace

// Seconds since the start of 1970, taking the file time's fields as they are, with no time zone
// applied. Midnight of 1 March 2024 is day 19783, or 1709251200.
uint32_t upl_date(const dos::FileTime& t) {
    // Days from the civil date (the proleptic Gregorian calendar).
    int y = t.year - (t.month <= 2);
    // January and February were counted to the year before, so a leap day falls at the year's end.
    // An era is 400 years, rounded down for negative years too.
    int era = (y >= 0 ? y : y - 399) / 400;
    int yoe = y - era * 400;
    // Day of the year counted from 1 March as 0; 1 April gives (153 * 1 + 2) / 5 = 31.
    int doy = (153 * (t.month + (t.month > 2 ? -3 : 9)) + 2) / 5 + t.day - 1;
    int doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    int64_t days = int64_t(era) * 146097 + doe - 719468;
    int64_t seconds = days * 86400 + t.hour * 3600 + t.minute * 60 + t.second;
    // Times before 1970 have no unsigned value and become 0.
    return seconds < 0 ? 0 : uint32_t(seconds);
}

std::string upl_header_bytes(const std::string& login_name, const std::string& alias_name) {
    UplHeader h;
    // Zeroing first ends the texts with a NUL, since put_text adds none, and blanks the fields not
    // set below.
    std::memset(&h, 0, sizeof h);
    for (size_t i = 0; kVersion[i] && i + 1 < sizeof h.version_text; ++i) h.version_text[i] = char(kVersion[i] + 10);
    h.major = 1;
    h.minor = 0;
    put_text(h.reader_name, kReaderName);
    put_le16(h.header_size, sizeof(UplHeader));
    put_le16(h.record_size, sizeof(UplRecord));
    put_text(h.login_name, login_name);
    put_text(h.alias_name, alias_name);
    put_text(h.tear_line_name, kReaderName);
    return std::string(reinterpret_cast<const char*>(&h), sizeof h);
}

// Builds the record from zero, so netmail_attributes, attached_file and reader_use stay 0. The
// text_file put here is replaced in pack_bw_replies once the final order is known.
std::string upl_record_bytes(const UplReply& r) {
    UplRecord u;
    std::memset(&u, 0, sizeof u);
    put_text(u.from, r.from);
    put_text(u.to, r.to);
    put_text(u.subject, r.subject);
    put_le16(u.zone, r.destination.zone);
    put_le16(u.net, r.destination.net);
    put_le16(u.node, r.destination.node);
    put_le16(u.point, r.destination.point);
    put_le16(u.attributes, r.attributes);
    put_le32(u.unix_date, r.unix_date);
    put_le32(u.reply_to, r.reply_to);
    put_text(u.text_file, r.text_file);
    put_text(u.echo_tag, r.echo_tag);
    put_le16(u.area_flags, r.area_flags);
    u.network_type = r.network_type;
    put_text(u.internet_address, r.internet_address);
    return std::string(reinterpret_cast<const char*>(&u), sizeof u);
}

bool bw_packet_id(dos::File& mail_file, std::string& id) {
    if (!mail_file.seek(0)) return false;
    char line[128];
    if (!mail_file.gets(line, sizeof line)) return false;
    std::string s(line);
    while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
    size_t n = std::strlen(kMark);
    // The mark must be the whole line or be followed by a blank: "FASTMAIL BW DEMO" gives "DEMO",
    // "FASTMAIL BWX" is refused. The bare mark succeeds with an empty id, which pack_bw_replies
    // turns down.
    if (s.compare(0, n, kMark) != 0 || (s.size() > n && s[n] != ' ')) return false;
    id = s.size() > n ? s.substr(n + 1) : std::string();
    return true;
}

// On success `files` is cut down to the replies packed; on false it is unchanged. False can also
// mean that no reply had an area on the board.
bool pack_bw_replies(const std::string& id, std::vector<std::string>& files) {
    MailState& mail = reader().mail;
    if (!valid_bw_id(id)) {
        show_error("Mail file has bad header");
        return false;
    }
    const std::string companion_name = companion_file_name(mail.mail_file->name());
    BwCompanion companion;
    if (!read_bw_companion(companion_name, companion)) {
        show_error("Cannot open " + companion_name);
        return false;
    }

    // Replies in the order of the messages they answer, then new messages:
    // the same replies make the same packet.
    std::vector<std::string> order = files;
    std::sort(order.begin(), order.end(), [](const std::string& a, const std::string& b) {
        // The tenth character of a Reply file's name tells its kind; the length is checked first
        // as a shorter name has none.
        bool ra = a.size() > 9 && a[9] == kReplyKind, rb = b.size() > 9 && b[9] == kReplyKind;
        if (ra != rb) return ra;
        int na = reply_file_number(a.c_str()), nb = reply_file_number(b.c_str());
        // Equal numbers fall back on the name, so the order doesn't depend on how the files were
        // listed.
        return na != nb ? na < nb : a < b;
    });
    std::vector<Outgoing> outgoing;
    std::vector<std::string> packed, kept;
    int cut = 0;
    for (const std::string& name : order) {
        OutgoingReply r;
        // One unreadable reply stops the pack, at a point where nothing has been written yet.
        if (!read_outgoing_reply(name, r)) return false;
        const BwCompanionArea* area = companion.area_named(r.area);
        if (!area) {
            // A board takes no area it did not list.
            show_error("Area " + r.area.substr(0, 100) + " of reply " + name + " is not on the board: reply kept");
            kept.push_back(name);
            continue;
        }
        UplReply u;
        bool alias = (area->flags & kBwAreaAlias) && !companion.alias_name.empty();
        u.from = alias ? companion.alias_name : companion.login_name;
        bool netmail = area->flags & kBwAreaNetmail;
        bool email = netmail && area->network_type == kBwNetworkInternet;
        // Internet mail leaves To empty, as its address goes into internet_address; elsewhere an
        // empty To becomes "All".
        u.to = email ? std::string() : r.to.empty() ? "All" : r.to;
        u.subject = r.subject;
        // Counts replies, not fields: one with both To and Subject too long adds 1. It must come
        // before the cuts, which hide the excess.
        if (u.to.size() > companion.from_to_max || u.subject.size() > companion.subject_max) ++cut;
        u.to = u.to.substr(0, companion.from_to_max);
        u.subject = u.subject.substr(0, companion.subject_max);
        if (netmail) {
            u.attributes |= kUplNetmail;
            if (email) u.internet_address = r.address;
            else parse_bw_address(r.address, u.destination);
        }
        if (r.is_private || (area->flags & kBwAreaNoPublic)) u.attributes |= kUplPrivate;
        dos::FileTime written;
        if (!dos::file_time(name, written)) {
            dos::Date d = dos::today();
            written = {d.year, d.month, d.day, 0, 0, 0};
        }
        u.unix_date = upl_date(written);
        uint64_t offset;
        const BwCompanionMessage* replied = nullptr;
        // A reply to a message the Mail file no longer has goes as a new one.
        if (name.size() > 9 && name[9] == kReplyKind && replied_message_offset(reply_file_number(name.c_str()), offset))
            replied = companion.message_at(offset);
        if (replied) {
            u.attributes |= kUplIsReply;
            // The number the companion holds for the message, not the one in the Reply file's
            // name, which only counts through the Mail file.
            u.reply_to = replied->number;
        }
        u.echo_tag = area->echo_tag;
        u.area_flags = area->flags;
        u.network_type = area->network_type;
        Outgoing o;
        std::string bytes = upl_record_bytes(u);
        std::memcpy(&o.record, bytes.data(), sizeof o.record);
        o.text = text_of(r);
        outgoing.push_back(std::move(o));
        packed.push_back(name);
    }
    if (packed.empty()) return false;

    std::string new_name = id + ".NEW";
    dos::DirSearch search;
    std::vector<Outgoing> all;
    if (search.first(new_name)) {
        // An earlier pack not yet uploaded would lose its replies to this one.
        new_name = search.name();
        std::string question = "Keep the replies already in " + new_name;
        // Answering no goes on with the new replies alone, and the earlier packet is replaced. If
        // the earlier replies can't be taken out, the pack ends with that packet untouched.
        if (ask_confirm(question.c_str()) && !take_earlier_replies(id, new_name, all)) return false;
    }
    for (Outgoing& o : outgoing) all.push_back(std::move(o));

    WorkDirectory work;
    if (!work.make("tavb")) {
        show_error("Cannot create work directory");
        return false;
    }
    std::string upl = upl_header_bytes(companion.login_name, companion.alias_name);
    std::vector<std::string> members{id + ".UPL"};
    for (size_t i = 0; i < all.size(); ++i) {
        char file[16];
        // Texts are renamed by their place in the merged list, as an earlier packet may use the
        // same names. The first is "TAV00001.MSG", 12 characters, which fills the 13-byte field
        // with its NUL.
        std::snprintf(file, sizeof file, "TAV%05u.MSG", unsigned(i + 1));
        // A record from an earlier packet may hold a longer name, whose tail would otherwise stay
        // behind the new one.
        std::memset(all[i].record.text_file, 0, sizeof all[i].record.text_file);
        put_text(all[i].record.text_file, file);
        upl.append(reinterpret_cast<const char*>(&all[i].record), sizeof all[i].record);
        if (!dos::write_whole_file(work.path(file), work.path("tavtext.$$$"), all[i].text)) {
            show_error("Error writing to file");
            return false;
        }
        members.push_back(file);
    }
    if (!dos::write_whole_file(work.path(id + ".UPL"), work.path("tavupl.$$$"), upl)) {
        show_error("Error writing to file");
        return false;
    }

    // The packet is made beside the old one and takes its place only whole.
    const std::string temp_name = id + ".$NW";
    dos::TemporaryFile temp_file(temp_name);
    // A leftover of this name would pass the test for the archiver's output below.
    dos::remove_file(temp_name);
    int status = run_archiver_in(work, temp_name, members);
    if (status != 0 || !dos::exists(temp_name)) {
        dos::remove_file(temp_name);
        show_error("Non-zero exit status returned");
        return false;
    }
    dos::remove_file(new_name);
    if (!dos::rename_file(temp_name, new_name)) {
        show_error("Couldn't rename " + temp_name);
        return false;
    }
    if (cut > 0) {
        std::string text = "To or Subject of " + std::to_string(cut) +
                           (cut == 1 ? " reply was" : " replies were") + " cut to the board's length";
        show_error(text);
    }
    // From here only the packed replies are handed on, so those kept for want of an area aren't
    // forgotten.
    files = packed;
    forget_packed_replies(files);
    if (!kept.empty()) {
        // The kept Reply files still count.
        match_replies();
        scan_new_messages(nullptr);
        reset_side_file_presence();
    }
    return true;
}

}  // namespace tavrin

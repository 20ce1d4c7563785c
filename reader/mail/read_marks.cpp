#include "reader/mail/read_marks.h"

#include <cstddef>
#include <cstring>
#include <vector>

#include "platform/dos.h"
#include "platform/whole_file.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr char kSignature[8] = {'T', 'A', 'V', 'S', 'T', 'A', 'T', 0x1A};
// Version 2 keeps each message list's order and unread-only switch in what
// version 1 left zero; a version 1 file reads as the file's order, every message.
constexpr uint16_t kVersion = 2;
constexpr uint16_t kOldestVersion = 1;
constexpr uint8_t kOrders = 4;
constexpr uint16_t kAreasUnreadOnly = 0x0001;  // the area list shows only areas with unread messages
constexpr char kTempName[] = "tavstate.tmp";
constexpr const char* kErrorWriting = "Error writing to file";
// The flags kept, with the bit values of the Message record.
constexpr uint8_t kKeptFlags = kMarked | kRead | kKilled;

// The file: this header, one StateArea per area in table order, then one
// flag byte per received message in Mail file order (the reply numbering).
struct StateHeader {
    char signature[8];
    uint16_t version;
    uint16_t list_flags;        // kAreasUnreadOnly
    uint32_t checksum;          // FNV-1a of every byte after the header
    uint64_t mail_size;
    char packet_id[8];
    uint32_t area_count;
    // Summed in 64 bits and stored in 32; read_state compares it with the full sum.
    uint32_t message_total;
};
static_assert(offsetof(StateHeader, signature) == 0);
static_assert(offsetof(StateHeader, version) == 8);
static_assert(offsetof(StateHeader, list_flags) == 10);
static_assert(offsetof(StateHeader, checksum) == 12);
static_assert(offsetof(StateHeader, mail_size) == 16);
static_assert(offsetof(StateHeader, packet_id) == 24);
static_assert(offsetof(StateHeader, area_count) == 32);
static_assert(offsetof(StateHeader, message_total) == 36);
static_assert(sizeof(StateHeader) == 40);

struct StateArea {
    uint32_t message_count;
    int32_t selected;
    int32_t selected_row;
    uint16_t opened;
    uint8_t list_order;
    uint8_t unread_only;
};
static_assert(offsetof(StateArea, message_count) == 0);
static_assert(offsetof(StateArea, selected) == 4);
static_assert(offsetof(StateArea, selected_row) == 8);
static_assert(offsetof(StateArea, opened) == 12);
static_assert(offsetof(StateArea, list_order) == 14);
static_assert(offsetof(StateArea, unread_only) == 15);
static_assert(sizeof(StateArea) == 16);

uint32_t checksum(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

uint64_t message_total(const ReadMarks& rm) {
    uint64_t total = 0;
    for (int32_t count : rm.counts) total += uint64_t(count);
    return total;
}

// The size a state of this index has; 0 when there is nothing to keep.
uint64_t state_size(const ReadMarks& rm, const MessageIndex& index) {
    if (index.area_count <= 0 || !index.areas || rm.counts.size() != size_t(index.area_count)) return 0;
    return sizeof(StateHeader) + uint64_t(index.area_count) * sizeof(StateArea) + message_total(rm);
}

// The pointer goes into the vector's own storage: it holds only until that is resized, and the
// vector must already have the full state size.
StateArea* area_entries(std::vector<uint8_t>& bytes) {
    return reinterpret_cast<StateArea*>(bytes.data() + sizeof(StateHeader));
}

// The state file's bytes when it belongs to the open Mail file. Its size
// must be the one this index gives, so no count read from it sizes anything.
bool read_state(std::vector<uint8_t>& bytes) {
    const MailState& mail = reader().mail;
    const ReadMarks& rm = mail.marks;
    const MessageIndex& index = mail.index;
    uint64_t size = state_size(rm, index);
    if (rm.path.empty() || size == 0) return false;
    if (dos::file_size(rm.path) != int64_t(size)) return false;
    dos::FilePtr f = dos::open_file(rm.path, "rb");
    if (!f) return false;
    bytes.assign(size, 0);
    if (f->read(bytes.data(), size) != size) return false;

    StateHeader h;
    std::memcpy(&h, bytes.data(), sizeof h);
    if (std::memcmp(h.signature, kSignature, sizeof h.signature) != 0 || h.version < kOldestVersion ||
        h.version > kVersion)
        return false;
    if (int64_t(h.mail_size) != rm.mail_size || std::memcmp(h.packet_id, index.packet_id, 8) != 0) return false;
    if (h.area_count != uint32_t(index.area_count) || h.message_total != message_total(rm)) return false;
    if (h.checksum != checksum(bytes.data() + sizeof h, size - sizeof h) || (h.list_flags & ~kAreasUnreadOnly))
        return false;
    const StateArea* areas = area_entries(bytes);
    for (int32_t i = 0; i < index.area_count; ++i)
        if (areas[i].message_count != uint32_t(rm.counts[size_t(i)]) || areas[i].opened > 1 ||
            areas[i].list_order >= kOrders || areas[i].unread_only > 1)
            return false;
    const uint8_t* flags = reinterpret_cast<const uint8_t*>(areas + index.area_count);
    for (uint64_t i = 0; i < h.message_total; ++i)
        if (flags[i] & ~kKeptFlags) return false;
    return true;
}

uint64_t flags_offset(const ReadMarks& rm, int32_t which) {
    uint64_t offset = sizeof(StateHeader) + uint64_t(rm.counts.size()) * sizeof(StateArea);
    for (int32_t i = 0; i < which; ++i) offset += uint64_t(rm.counts[size_t(i)]);
    return offset;
}

// The records of an area whose flags the state holds: a cut area has fewer.
int32_t kept_records(const AreaRecord& a, int32_t count) {
    if (!a.messages) return 0;
    int32_t n = a.list_length < a.message_count ? a.list_length : a.message_count;
    return n < count ? n : count;
}

void apply_flags(AreaRecord& a, const uint8_t* flags, int32_t count) {
    int32_t unread = 0;
    int32_t counted = a.message_count < count ? a.message_count : count;
    for (int32_t i = 0; i < counted; ++i)
        if (!(flags[i] & (kRead | kKilled))) ++unread;
    a.unread_count = unread + (a.message_count - counted);
    int32_t n = kept_records(a, count);
    for (int32_t i = 0; i < n; ++i) a.messages[i].flags = uint8_t((a.messages[i].flags & ~kKeptFlags) | flags[i]);
}

void apply_highlight(AreaRecord& a, const StateArea& s) {
    a.list_order = s.list_order;
    a.unread_only = s.unread_only;
    if (!s.opened) return;
    // Own new messages may have gone since (packed or killed).
    int32_t last = a.list_length > 0 ? a.list_length - 1 : 0;
    int32_t selected = s.selected < 0 ? 0 : (s.selected > last ? last : s.selected);
    // The row is the list's, in its order: the list fits it to the message's row.
    int32_t row = s.selected_row < 1 ? 1 : s.selected_row;
    if (row > last + 1) row = last + 1;
    a.opened = 1;
    a.saved_selected = selected;
    a.saved_row = row;
}

// The directory part of a path, with its separator.
std::string directory_of(const std::string& path) {
    size_t cut = path.find_last_of("\\/");
    return cut == std::string::npos ? std::string() : path.substr(0, cut + 1);
}

// With no state kept: whether this index has nothing a state would keep
// (every flag clear, no list opened away from its top, sorted or cut to
// unread ones, the area list showing all).
bool nothing_to_keep(const MailState& mail) {
    const ReadMarks& rm = mail.marks;
    const MessageIndex& index = mail.index;
    if (mail.areas_unread_only) return false;
    for (int32_t i = 0; i < index.area_count; ++i) {
        const AreaRecord& a = index.areas[i];
        uint8_t order = a.list_order < kOrders ? a.list_order : 0;
        if ((a.opened && a.saved_selected != 0) || order || a.unread_only) return false;
        int32_t loaded = kept_records(a, rm.counts[size_t(i)]);
        for (int32_t m = 0; m < loaded; ++m)
            if (a.messages[m].flags & kKeptFlags) return false;
    }
    return true;
}

bool write_state(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::string_view data(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return dos::write_whole_file(path, directory_of(path) + kTempName, data);
}

}  // namespace

// The extension is taken from the first dot after the directory and must be exactly three
// characters: "A.B.QVM" gives "", while "C:\MAIL\A.QVM" gives "C:\MAIL\A.QSM".
std::string read_marks_name(const std::string& mail_file_name) {
    size_t base = mail_file_name.find_last_of("\\/:");
    base = base == std::string::npos ? 0 : base + 1;
    size_t dot = mail_file_name.find('.', base);
    if (dot == std::string::npos || mail_file_name.size() != dot + 4) return "";
    char q = mail_file_name[dot + 1], v = mail_file_name[dot + 2];
    if ((q != 'q' && q != 'Q') || (v != 'v' && v != 'V')) return "";
    std::string name = mail_file_name;
    name[dot + 2] = v == 'v' ? 's' : 'S';
    return name;
}

void begin_read_marks(const char* mail_file_name, int64_t mail_size) {
    ReadMarks& rm = reader().mail.marks;
    rm = ReadMarks{};
    std::string name = read_marks_name(mail_file_name ? mail_file_name : "");
    if (name.empty()) return;
    // Kept absolute: a board change moves the current directory away from it.
    bool absolute = name[0] == '\\' || name[0] == '/' || (name.size() > 1 && name[1] == ':');
    if (absolute) {
        rm.path = name;
    } else {
        std::string dir = dos::current_directory();
        rm.path = dir + (dir.empty() || dir.back() == '\\' ? "" : "\\") + name;
    }
    rm.mail_size = mail_size;
}

void restore_read_marks() {
    ReadMarks& rm = reader().mail.marks;
    MessageIndex& index = reader().mail.index;
    rm.counts.clear();
    for (int32_t i = 0; i < index.area_count; ++i) rm.counts.push_back(index.areas[i].message_count);
    rm.whole = true;
    if (!read_state(rm.kept)) {
        rm.kept.clear();
        return;
    }
    const StateArea* areas = area_entries(rm.kept);
    StateHeader h;
    std::memcpy(&h, rm.kept.data(), sizeof h);
    reader().mail.areas_unread_only = (h.list_flags & kAreasUnreadOnly) ? 1 : 0;
    for (int32_t i = 0; i < index.area_count; ++i) {
        apply_flags(index.areas[i], rm.kept.data() + flags_offset(rm, i), rm.counts[size_t(i)]);
        apply_highlight(index.areas[i], areas[i]);
    }
}

void hold_read_marks() { reader().mail.marks.whole = false; }

void restore_area_marks(AreaRecord& area) {
    ReadMarks& rm = reader().mail.marks;
    MessageIndex& index = reader().mail.index;
    int32_t which = int32_t(&area - index.areas);
    if (rm.counts.size() != size_t(index.area_count)) return;
    rm.whole = true;
    if (rm.kept.empty()) return;
    apply_flags(area, rm.kept.data() + flags_offset(rm, which), rm.counts[size_t(which)]);
}

bool save_read_marks() {
    MailState& mail = reader().mail;
    ReadMarks& rm = mail.marks;
    const MessageIndex& index = mail.index;
    uint64_t size = state_size(rm, index);
    if (rm.path.empty() || size == 0 || !rm.whole) return true;
    // Nothing to keep and nothing kept before: no file (and none to make up).
    if (rm.kept.empty() && nothing_to_keep(mail) && !dos::exists(rm.path)) return true;

    std::vector<uint8_t> bytes(size, 0);
    // An area not in memory (Low-memory mode), or the part of one cut short
    // by memory, keeps what the file holds.
    if (!rm.kept.empty()) bytes = rm.kept;
    StateHeader h{};
    std::memcpy(h.signature, kSignature, sizeof h.signature);
    h.version = kVersion;
    h.mail_size = uint64_t(rm.mail_size);
    std::memcpy(h.packet_id, index.packet_id, 8);
    h.area_count = uint32_t(index.area_count);
    h.message_total = uint32_t(message_total(rm));
    h.list_flags = mail.areas_unread_only ? kAreasUnreadOnly : 0;

    StateArea* areas = area_entries(bytes);
    for (int32_t i = 0; i < index.area_count; ++i) {
        const AreaRecord& a = index.areas[i];
        int32_t count = rm.counts[size_t(i)];
        uint8_t order = a.list_order < kOrders ? a.list_order : 0;
        areas[i] = StateArea{uint32_t(count), a.saved_selected, a.saved_row, uint16_t(a.opened ? 1 : 0),
                             order, uint8_t(a.unread_only ? 1 : 0)};
        uint8_t* flags = bytes.data() + flags_offset(rm, i);
        int32_t loaded = kept_records(a, count);
        for (int32_t m = 0; m < loaded; ++m) flags[m] = a.messages[m].flags & kKeptFlags;
    }
    h.checksum = checksum(bytes.data() + sizeof h, size - sizeof h);
    std::memcpy(bytes.data(), &h, sizeof h);

    if (bytes == rm.kept) return true;
    if (write_state(rm.path, bytes)) {
        rm.kept = std::move(bytes);
        return true;
    }
    if (!rm.write_reported) {
        rm.write_reported = true;
        show_error(kErrorWriting);
    }
    return false;
}

}  // namespace tavrin

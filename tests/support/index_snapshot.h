// Everything an index build leaves behind, as text: the packet's values,
// every area and record, every pooled text in the order of its bucket's
// chain (which is the order the texts went in), which record fields share
// one pooled text, the Low-memory decision, the budget's figures and where
// the Mail file was left. Two builds of one file agree exactly when their
// snapshots are equal, so a test or fuzz target compares two strings and
// shows where they part.
#pragma once
#include <cstdint>
#include <cstdio>
#include <map>
#include <string>

#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/string_pool.h"
#include "reader/shell/reader.h"

namespace testing_support {

inline std::string index_snapshot(bool opened) {
    using namespace tavrin;
    const MailState& mail = reader().mail;
    const MessageIndex& index = mail.index;
    std::string out;
    char line[256];
    auto add = [&](const char* format, auto... values) {
        std::snprintf(line, sizeof line, format, values...);
        out += line;
    };
    add("opened %d low-memory %d areas %d\n", int(opened), int(mail.low_memory), int(index.area_count));
    add("header %u %u %d %d %s %s\n", unsigned(index.download_date), unsigned(index.download_time),
        int(index.board_net), int(index.board_node), index.download_date_text, index.packet_id);
    add("totals %d %d %d\n", int(index.replies_total), int(index.new_total), int(index.highest_new));
    add("budget in use %llu peak %llu texts %zu\n", (unsigned long long)platform::budget_in_use(),
        (unsigned long long)platform::budget_peak(), pooled_text_count());
    add("file at %lld\n", mail.mail_file ? (long long)mail.mail_file->tell() : -1LL);
    out += "current area '" + std::string(mail.current_area_name) + "'\n";

    // Every pooled text by where it sits, so that shared texts show as one.
    std::map<const char*, std::string> place;
    for (int b = 0; b < 91; ++b) {
        int k = 0;
        for (const PoolNode* n = mail.pool.buckets[b]; n; n = n->next, ++k) {
            add("pool %d.%d ", b, k);
            out += std::string("'") + n->text + "'\n";
            place[n->text] = std::to_string(b) + "." + std::to_string(k);
        }
    }
    auto text = [&](const char* t) {
        if (!t) return std::string("(null)");
        if (t == none_text()) return std::string("<none>");
        auto found = place.find(t);
        if (found != place.end()) return "@" + found->second;
        return "'" + std::string(t) + "'";
    };
    for (int32_t a = 0; index.areas && a < index.area_count; ++a) {
        const AreaRecord& area = index.areas[a];
        out += "area '" + std::string(area.name ? area.name : "(null)") + "'";
        add(" count %d unread %d length %d replies %d first %lld block %u list %d\n", int(area.message_count),
            int(area.unread_count), int(area.list_length), int(area.replies_count), (long long)area.first_offset,
            unsigned(area.first_block),
            int(area.messages != nullptr));
        for (int32_t m = 0; area.messages && m < area.list_length; ++m) {
            const MessageRecord& r = area.messages[m];
            add("  %u date %u flags %02x lines %u at %u", unsigned(r.number), unsigned(r.date), unsigned(r.flags),
                unsigned(r.line_count), unsigned(r.offset));
            out += " " + text(r.from) + " " + text(r.to) + " " + text(r.subject) + "\n";
        }
    }
    return out;
}

// Opens `name` afresh (a new reader, the budget's peak from now) and
// returns the snapshot of what the build left.
inline std::string open_and_snapshot(const char* name, uint64_t budget) {
    tavrin::reset_reader();
    platform::set_budget_limit(budget);
    platform::reset_budget_peak();
    bool opened = tavrin::open_mail_file(name);
    return index_snapshot(opened);
}

// The line where two snapshots first differ, from each, for a failure message.
inline std::string first_difference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    auto line_of = [](const std::string& s, size_t at) {
        size_t begin = s.rfind('\n', at ? at - 1 : 0);
        begin = begin == std::string::npos || at == 0 ? 0 : begin + 1;
        size_t end = s.find('\n', at);
        return s.substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    };
    return "serial:   " + line_of(a, i) + "\nparallel: " + line_of(b, i);
}

}  // namespace testing_support

#include "reader/replies/packing.h"

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/file_time.h"
#include "platform/temporary_files.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/editor_mark.h"
#include "reader/replies/editor_text.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr const char* kReplyPackets = "fastrply.*";

std::vector<std::string> matching(const char* pattern) {
    dos::DirSearch search;
    std::vector<std::string> names;
    if (search.first(pattern)) {
        do names.push_back(search.name());
        while (search.next());
    }
    return names;
}

// The reply packets that may be there, with their sizes and times, to tell
// afterwards which one the archiver made or changed: that is the file to
// upload. `pattern`: "fastrply.*", or the board's packet id with any extension.
struct Seen {
    int64_t size;
    dos::FileTime time;
};
std::map<std::string, Seen> packets_now(const std::string& pattern) {
    std::map<std::string, Seen> files;
    dos::DirSearch search;
    if (search.first(pattern)) {
        do {
            Seen s{dos::file_size(search.name()), {}};
            if (!dos::file_time(search.name(), s.time)) s.time = {};
            files[search.name()] = s;
        } while (search.next());
    }
    return files;
}

bool same_time(const dos::FileTime& a, const dos::FileTime& b) {
    return a.year == b.year && a.month == b.month && a.day == b.day && a.hour == b.hour && a.minute == b.minute &&
           a.second == b.second;
}

// Says which file to upload: the one made or changed since `before`.
void report_packet(const std::string& pattern, const std::map<std::string, Seen>& before) {
    std::string made;
    for (const auto& [name, now] : packets_now(pattern)) {
        auto it = before.find(name);
        if (it == before.end() || it->second.size != now.size || !same_time(it->second.time, now.time)) {
            made = name;
            if (it == before.end()) break;  // a new file before a changed one
        }
    }
    if (made.empty()) return;
    std::string dir = dos::to_posix(dos::current_directory());
    if (dir.empty() || dir.back() != '/') dir += '/';
    show_notice("Replies packed into " + dir + made + ": upload it to your board");
}

}  // namespace

void pack_replies() {
    MailState& mail = reader().mail;
    MessageIndex& index = mail.index;
    const common::ConfigurationBlock& c = config();

    std::string archiver = common::field_text(c.archive_program);
    std::vector<std::string> argv{archiver};
    add_options(argv, common::field_text(c.archive_options).c_str());
    argv.push_back("fastrply");
    argv.push_back("fastrply.hdr");

    char reply_pattern[16], new_pattern[16];
    std::snprintf(reply_pattern, sizeof reply_pattern, "%.8s.%c??", index.packet_id, kReplyKind);
    std::snprintf(new_pattern, sizeof new_pattern, "%.8s.%c??", index.packet_id, kNewKind);
    // Without an open Mail file there is no packet to answer.
    bool have_mail = mail.mail_file && index.area_count >= 0;
    // A reply is never packed in the editor's form; one the editor left
    // unchanged is not packed at all.
    if (have_mail && dos::exists(kEditorMark)) {
        if (!recover_reply_text()) return;
        match_replies();
    }
    // The files themselves, not their patterns: Info-ZIP's zip does not
    // expand a pattern when adding, warns, and still exits with 0, so the
    // Reply files would be deleted without having been packed.
    std::vector<std::string> files;
    if (have_mail) {
        files = matching(reply_pattern);
        for (auto& n : matching(new_pattern)) files.push_back(std::move(n));
    }
    argv.insert(argv.end(), files.begin(), files.end());
    if (files.empty() && !(have_mail && conference_marks_waiting())) {
        show_error("No mail to pack");
        return;
    }
    if (!program_found(archiver)) return;
    std::string packet_id;
    if (const PacketFormat* format = mail_file_format(*mail.mail_file, packet_id)) {
        // The board's reply packet is named after its packet id.
        const std::string pattern = packet_id + ".*";
        const auto before = packets_now(pattern);
        if (format->pack(packet_id, files)) report_packet(pattern, before);
        return;
    }
    if (files.empty()) {
        show_error("No mail to pack");
        return;
    }
    const auto before = packets_now(kReplyPackets);

    // Registered before it exists: a hang-up at any point leaves none behind.
    dos::TemporaryFile registered("fastrply.hdr");
    {
        dos::FilePtr header = open_or_report("fastrply.hdr", "wt");
        if (!header) return;
        mail.mail_file->seek(0);
        bool written = copy_lines(*mail.mail_file, *header, 4, "");
        bool closed = header->close();
        if (!written || !closed) {
            // The board must never get a packet without its header.
            dos::remove_file("fastrply.hdr");
            if (written) show_error("Error writing to file");
            return;
        }
    }
    int status = run_program(archiver.c_str(), argv, true, "");
    dos::remove_file("fastrply.hdr");
    if (status != 0) {
        // The Reply files are the user's only copy until the archiver succeeded.
        show_error("Non-zero exit status returned");
        return;
    }

    forget_packed_replies(files);
    report_packet(kReplyPackets, before);
}

bool conference_marks_waiting() {
    const MessageIndex& index = reader().mail.index;
    for (int32_t a = 0; a < index.area_count; ++a)
        if (index.areas[a].join_mark) return true;
    return false;
}

void forget_packed_replies(const std::vector<std::string>& files) {
    MessageIndex& index = reader().mail.index;
    for (const auto& n : files) dos::remove_file(n);

    for (int32_t i = 0; i < index.area_count; ++i) {
        AreaRecord& area = index.areas[i];
        MessageRecord* list = load_area_messages(index, area);
        if (!list && area.list_length > 0) break;
        for (int32_t m = 0; m < area.message_count && list; ++m) list[m].flags &= static_cast<uint8_t>(~kReplied);
        area.list_length = area.message_count;
        area.replies_count = 0;
    }
    // The Reply files are gone whatever the reload managed.
    index.replies_total = 0;
    index.new_total = 0;
    set_side_file_presence_no();
}

}  // namespace tavrin

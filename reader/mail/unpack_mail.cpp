#include "reader/mail/unpack_mail.h"

#include <cstdio>
#include <cstring>
#include <strings.h>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/mail_format.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr const char kNameLetters[] = "m123456789";

// The mail text the unarchiver left: the first "mail*.txt" that is not the
// default mailbox.
bool find_mail_text(std::string& name) {
    dos::DirSearch search;
    if (!search.first("mail*.txt")) return false;
    if (strcasecmp(search.name().c_str(), "MAILBOX.TXT") == 0 && !search.next()) return false;
    name = search.name();
    return true;
}

enum class Unpacked { Failed, Renamed, Unrenamed };

// Unpacks one packet into `result`; anything but Renamed ends the whole unpack.
Unpacked unpack_one(const std::string& packet, int64_t packet_size, char* result, size_t result_size) {
    if (!program_found(common::field_text(config().unarchive_program))) return Unpacked::Failed;
    uint64_t needed = 3 * static_cast<uint64_t>(packet_size < 0 ? 0 : packet_size);
    if (dos::free_space() < needed && !ask_confirm("Warning: running low on disk space. Proceed"))
        return Unpacked::Failed;

    std::string unarchiver = common::field_text(config().unarchive_program);
    std::vector<std::string> argv{unarchiver};
    add_options(argv, common::field_text(config().unarchive_options).c_str());
    argv.push_back(packet);
    if (run_program(unarchiver.c_str(), argv, true, "") != 0) {
        show_error("Unpack program failed");
        return Unpacked::Failed;
    }

    std::string text_name;
    if (!find_mail_text(text_name)) {
        show_error("Cannot find MAILnnnn.TXT file");
        return Unpacked::Failed;
    }
    dos::FilePtr f = open_or_report(text_name, "rt");
    if (!f) return Unpacked::Failed;

    // The header reader also sets the User name; an open index keeps its own.
    MailState& mail = reader().mail;
    char saved_user[sizeof mail.user_name];
    std::memcpy(saved_user, mail.user_name, sizeof saved_user);
    MessageIndex header;
    bool good = read_packet_header(*f, header);
    std::memcpy(mail.user_name, saved_user, sizeof saved_user);
    f.reset();
    if (!good) {
        show_error("Bad header in mail file");
        return Unpacked::Failed;
    }
    dos::remove_file(packet);

    // The platform's rename never replaces a file, so an earlier Mail file
    // of the same day is kept and the next letter is tried.
    char name[16];
    for (const char* letter = kNameLetters; *letter; ++letter) {
        std::snprintf(name, sizeof name, "%.8s.qv%c", header.download_date_text, *letter);
        if (dos::rename_file(text_name, name)) {
            std::snprintf(result, result_size, "%s", name);
            return Unpacked::Renamed;
        }
    }
    show_error("Couldn't rename mail file");
    std::snprintf(result, result_size, "%s", text_name.c_str());
    // A further packet would unpack its own text beside this unnamed one.
    return Unpacked::Unrenamed;
}

}  // namespace

const char* unpack_mail() {
    char* result = reader().mail.unpacked_name;
    bool any = false;
    dos::DirSearch packets;
    if (packets.first("fastmail.*")) {
        do {
            switch (unpack_one(packets.name(), packets.size(), result, sizeof reader().mail.unpacked_name)) {
                case Unpacked::Failed: return nullptr;
                case Unpacked::Unrenamed: return result;
                case Unpacked::Renamed: any = true; break;
            }
        } while (packets.next());
    }
    for (const PacketFormat* format : packet_formats()) {
        dos::DirSearch search;
        if (!search.first(format->packet_pattern)) continue;
        do {
            if (!format->is_packet_name(search.name())) continue;
            char name[sizeof reader().mail.unpacked_name];
            if (!format->unpack(search.name(), search.size(), name, sizeof name)) return nullptr;
            if (!name[0]) continue;  // passed over
            std::snprintf(result, sizeof reader().mail.unpacked_name, "%s", name);
            any = true;
        } while (search.next());
    }
    return any ? result : nullptr;
}

}  // namespace tavrin

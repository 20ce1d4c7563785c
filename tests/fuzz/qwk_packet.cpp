// A QWK packet as the reader takes it once the unarchiver has put its files
// in the work directory: CONTROL.DAT, HEADERS.DAT and MESSAGES.DAT are
// converted into a Mail file with its companion, whose index is then built.
// No message's text may pass for another message's header: the index never
// counts more messages than MESSAGES.DAT has undeleted headers, and the
// companion numbers exactly those, and no area gets more messages than its
// conference has. Nothing but the Mail file and the
// companion is left beside the work directory.
// Input: CONTROL.DAT lines up to a line "=====", HEADERS.DAT lines up to
// another, then MESSAGES.DAT's bytes.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos.h"
#include "reader/formats/qwk/qwk_area_names.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_control.h"
#include "reader/formats/qwk/qwk_convert.h"
#include "reader/formats/qwk/qwk_headers.h"
#include "reader/mail/index_builder.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr size_t kRecord = 128;
constexpr size_t kCountAt = 116, kCountSize = 6, kActiveAt = 122, kConferenceAt = 123;
constexpr size_t kAreaNameMax = 100;
constexpr uint8_t kDeleted = 0xE2;
constexpr char kWork[] = "tavq0000.tmp";

// The first conference of that number names it, as the conference list's
// area names go; one not listed is named by its number.
std::string area_name(const QwkControl& control, uint16_t number) {
    std::string name = "Conference " + std::to_string(number);
    std::vector<std::string> names = qwk_area_names(control.conferences);
    for (size_t i = 0; i < control.conferences.size(); ++i)
        if (control.conferences[i].number == number) {
            name = names[i];
            break;
        }
    // The index keeps 100 characters of a name, without trailing blanks.
    name.resize(std::min(name.size(), kAreaNameMax));
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name;
}

// The headers a reader of the layout finds: record 0 skipped, then each
// header's record count (digits between blanks, else the reading ends)
// leads to the next; a deleted one is no message. Also counted by their
// conference's name, as their Area line names it.
size_t undeleted_headers(std::string_view messages, const QwkControl& control, std::map<std::string, size_t>& by_area) {
    size_t at = kRecord, found = 0;
    while (at + kRecord <= messages.size()) {
        std::string_view field = messages.substr(at + kCountAt, kCountSize);
        size_t i = field.find_first_not_of(' ');
        if (i == std::string_view::npos || field[i] < '0' || field[i] > '9') break;
        uint64_t count = 0;
        for (; i < field.size() && field[i] >= '0' && field[i] <= '9'; ++i) count = count * 10 + uint64_t(field[i] - '0');
        if (field.substr(i).find_first_not_of(std::string_view(" \0", 2)) != std::string_view::npos) break;
        if (uint8_t(messages[at + kActiveAt]) != kDeleted) {
            ++found;
            ++by_area[area_name(control, uint16_t(uint8_t(messages[at + kConferenceAt]) |
                                                 uint8_t(messages[at + kConferenceAt + 1]) << 8))];
        }
        at += kRecord + (count <= 1 ? 0 : (count - 1) * kRecord);
    }
    return found;
}

// The steps of Unpack after the unarchiver; false where Unpack stops.
bool convert_packet(QwkControl& control, std::string& mail_name, size_t& numbered) {
    const std::string work = kWork;
    if (!read_qwk_control(work + "\\CONTROL.DAT", "X.QWK", control)) return false;
    QwkCompanion companion;
    companion.id = control.id;
    companion.conferences = control.conferences;
    {
        dos::FilePtr messages = dos::open_file(work + "\\MESSAGES.DAT", "rb");
        if (!messages) return false;
        QwkLongHeaders headers = read_qwk_headers(work + "\\HEADERS.DAT");
        dos::FilePtr mail = dos::open_file(work + "\\tavqwk.tmp", "wb");
        if (!mail) return false;
        if (!convert_qwk_messages(*messages, *mail, control, headers, QwkBoardAddress{}, companion.numbers))
            return false;
        if (!mail->flush() || mail->error()) return false;
    }
    char name[32];
    std::snprintf(name, sizeof name, "%04d%02d%02d.qvm", control.year, control.month, control.day);
    if (!dos::rename_file(work + "\\tavqwk.tmp", name)) return false;
    mail_name = name;
    numbered = companion.numbers.size();
    return write_qwk_companion(qwk_companion_name(mail_name), companion);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    const std::string control = in.part();
    const std::string headers = in.part();
    const std::string_view messages = in.rest();
    if (!dos::make_directory(kWork)) std::abort();
    session.write(std::string(kWork) + "/CONTROL.DAT", control);
    session.write(std::string(kWork) + "/HEADERS.DAT", headers);
    session.write(std::string(kWork) + "/MESSAGES.DAT", messages);

    try {
        QwkControl control;
        std::string mail_name;
        size_t numbered = 0;
        bool converted = convert_packet(control, mail_name, numbered);
        // The work directory holds what the packet brought, and nothing more.
        if (fuzzing::names_in(session.directory() + "/" + kWork) !=
            std::set<std::string>{"CONTROL.DAT", "HEADERS.DAT", "MESSAGES.DAT"})
            std::abort();
        if (!dos::remove_tree(kWork)) std::abort();
        std::set<std::string> left = fuzzing::names_in(session.directory());
        if (!converted) {
            // Only a failed companion write may have left the Mail file.
            if (left.size() > 1) std::abort();
        } else {
            if (left != std::set<std::string>{mail_name, qwk_companion_name(mail_name)}) std::abort();
            std::map<std::string, size_t> by_area;
            size_t headers_found = undeleted_headers(messages, control, by_area);
            if (numbered != headers_found) std::abort();
            if (open_mail_file(mail_name.c_str())) {
                const MessageIndex& index = reader().mail.index;
                size_t total = 0;
                for (int32_t a = 0; a < index.area_count; ++a) {
                    const AreaRecord& area = index.areas[a];
                    total += size_t(area.message_count);
                    if (size_t(area.message_count) > by_area[area.name]) std::abort();
                }
                if (total > headers_found) std::abort();
            }
        }
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}

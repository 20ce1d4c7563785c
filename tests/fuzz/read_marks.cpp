// The reading state beside a fixed small Mail file: a fuzzed "NAME.qsX" is
// either taken whole (every message's flags as the file holds them) or
// ignored (every message as a first opening leaves it), never in part; what
// the next save writes opens again to the same flags; an index the memory
// budget cut short never writes over it.
// Input: one byte of fix-ups, so that fuzzing also gets past the checks a
// random file fails at once (bit 0: the size the index asks for, bit 1: the
// header's and areas' values, bit 2: the checksum), a byte of memory budget
// (0: the usual one; else that many times 16 bytes, so that Low-memory mode
// reloads the lists), then the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos.h"
#include "platform/memory_budget.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/read_marks.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr char kMailName[] = "19900315.qvm";
constexpr char kStateName[] = "19900315.qsm";
const std::string kMail = std::string(
    "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n") +
                          fuzzing::kThreeMessages;
constexpr uint8_t kKept = kMarked | kRead | kKilled;
constexpr size_t kHeader = 40, kArea = 16;

struct Refused {};

// Every received message's kept flags, in Mail file order; in Low-memory
// mode each list is loaded as opening its area loads it. False when one
// cannot be.
bool flags_now(std::vector<uint8_t>& flags) {
    flags.clear();
    MessageIndex& index = reader().mail.index;
    for (int32_t a = 0; a < index.area_count; ++a) {
        AreaRecord& area = index.areas[a];
        if (!load_area_messages(index, area)) return false;
        for (int32_t m = 0; m < area.message_count; ++m) flags.push_back(area.messages[m].flags & kKept);
    }
    return true;
}

uint32_t fnv1a(const uint8_t* p, size_t n) {
    uint32_t h = 2166136261u;
    for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 16777619u;
    return h;
}

void put32(std::string& s, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) s[at + size_t(i)] = char(v >> (8 * i));
}

struct Fresh {
    std::vector<uint8_t> flags;
    std::vector<int32_t> area_sizes;
    char packet_id[8];
    int64_t mail_size;
};

std::vector<int32_t> area_sizes() {
    std::vector<int32_t> sizes;
    const MessageIndex& index = reader().mail.index;
    for (int32_t a = 0; a < index.area_count; ++a) sizes.push_back(index.areas[a].message_count);
    return sizes;
}

Fresh first_opening() {
    Fresh f{};
    if (!open_mail_file(kMailName) || !flags_now(f.flags)) std::abort();
    const MessageIndex& index = reader().mail.index;
    f.area_sizes = area_sizes();
    std::memcpy(f.packet_id, index.packet_id, sizeof f.packet_id);
    f.mail_size = dos::file_size(kMailName);
    reset_reader();
    return f;
}

// The state's layout: a 40-byte header, 16 bytes per area, a flag byte per message.
void fix_up(std::string& state, uint8_t how, const char* packet_id, const std::vector<int32_t>& area_sizes,
            int64_t mail_size, size_t total) {
    const size_t areas = area_sizes.size();
    size_t size = kHeader + areas * kArea + total;
    if (how & 1) state.resize(size, '\0');
    if ((how & 2) && state.size() == size) {
        std::memcpy(state.data(), "TAVSTAT\x1A\x01\x00", 10);
        for (int i = 0; i < 8; ++i) state[16 + size_t(i)] = char(uint64_t(mail_size) >> (8 * i));
        std::memcpy(state.data() + 24, packet_id, 8);
        put32(state, 32, uint32_t(areas));
        put32(state, 36, uint32_t(total));
        for (size_t a = 0; a < areas; ++a) {
            size_t at = kHeader + a * kArea;
            put32(state, at, uint32_t(area_sizes[a]));
            state[at + 12] = char(state[at + 12] & 1);
            state[at + 13] = 0;
        }
        for (size_t i = size - total; i < size; ++i) state[i] = char(state[i] & kKept);
    }
    if ((how & 4) && state.size() >= kHeader)
        put32(state, 12, fnv1a(reinterpret_cast<const uint8_t*>(state.data()) + kHeader, state.size() - kHeader));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    session.write(kMailName, kMail);
    fuzzing::InputReader in(data, size);
    uint8_t how = in.byte();
    uint8_t budget = in.byte();
    std::string state(in.rest());
    try {
        // A first opening, with no state kept, gives the flags of an ignored
        // file; the Mail file never changes, so once is enough.
        static const Fresh fresh = first_opening();
        fix_up(state, how, fresh.packet_id, fresh.area_sizes, fresh.mail_size, fresh.flags.size());
        session.write(kStateName, state);

        if (budget) platform::set_budget_limit(uint64_t(budget) * 16);
        // Too small a budget may refuse the file: nothing to compare then.
        std::vector<uint8_t> got;
        if (!open_mail_file(kMailName)) throw Refused{};
        // An index cut short by the budget ("Too many areas") keeps no state:
        // the file stays as it was.
        if (area_sizes() != fresh.area_sizes) {
            save_read_marks();
            if (session.read(kStateName) != state) std::abort();
            throw Refused{};
        }
        if (!flags_now(got)) throw Refused{};
        std::vector<uint8_t> held;
        if (state.size() >= fresh.flags.size()) held.assign(state.end() - std::ptrdiff_t(fresh.flags.size()), state.end());
        if (got != fresh.flags && got != held) std::abort();

        // What a save keeps comes back as it was.
        MessageIndex& index = reader().mail.index;
        if (index.area_count > 0 && load_area_messages(index, index.areas[0])) index.areas[0].messages[0].flags ^= kRead;
        std::vector<uint8_t> saved;
        if (!flags_now(saved)) throw Refused{};
        save_read_marks();
        reset_reader();
        std::vector<uint8_t> again;
        if (!open_mail_file(kMailName) || !flags_now(again)) throw Refused{};
        if (again != saved) std::abort();
    } catch (const fuzzing::KeysExhausted&) {
    } catch (const Refused&) {
    }
    reset_reader();
    return 0;
}

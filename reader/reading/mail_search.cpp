// A text given to Find has no line end in it and colour codes end at a
// line's end, so a hit never spans two lines and the file can be searched
// in large blocks cut at line ends; only a hit's own message is read line
// by line, to see that the hit lies before its separator.
#include "reader/reading/mail_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "reader/mail/colour_codes.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/message_labels.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr size_t kFirstBlock = 16 * 1024;
constexpr size_t kBlockSize = 1 << 20;
constexpr size_t kFirstLines = 4 * 1024;
constexpr size_t kLinesBlock = 64 * 1024;
constexpr size_t kSeparatorRoom = 64;  // more than a separator's 45 characters
// The end of a line cut off by a block's end goes on to the next block
// whole when it is shorter than this; of a longer one the last kCodeCarry
// bytes (room for a text of 40 characters with its codes).
constexpr size_t kLineCarry = 64 * 1024;
constexpr size_t kCodeCarry = 1024;

}  // namespace

int64_t find_in_file(dos::File& file, int64_t begin, int64_t limit, const TextFinder& finder) {
    if (finder.size() == 0 || begin < 0) return -1;
    // Small reads first: a hit is often near, and a search is started again after each.
    size_t block = kFirstBlock;
    std::vector<char> buf(block + kLineCarry);
    size_t carry = 0;  // the start of a line the block before cut off
    int64_t pos = begin;  // of buf[carry]
    for (;;) {
        size_t want = block;
        if (limit >= 0) want = size_t(std::min(int64_t(want), std::max(limit - pos, int64_t(0))));
        size_t n = want ? file.read_at(buf.data() + carry, want, pos) : 0;
        size_t total = carry + n;
        bool last = n == 0 || (limit >= 0 && pos + int64_t(n) >= limit);
        // Whole lines at a time: codes end at a line's end, and the text has none.
        size_t cut = total;
        bool whole = true;  // the block ends at a line's end
        if (!last) {
            whole = false;
            size_t floor = total > kLineCarry ? total - kLineCarry : 0;
            for (size_t i = total; i > floor; --i) {
                if (buf[i - 1] == '\n') {
                    cut = i;
                    whole = true;
                    break;
                }
            }
        }
        if (const char* hit = finder.find_shown(buf.data(), buf.data() + cut))
            return pos - int64_t(carry) + (hit - buf.data());
        if (last) return -1;
        // A line too long to carry is looked at again from a little before the cut.
        size_t from = whole ? cut : total - std::min(kCodeCarry, total);
        carry = total - from;
        std::memmove(buf.data(), buf.data() + from, carry);
        pos += int64_t(n);
        if (block < kBlockSize) {
            block = std::min(block * 8, kBlockSize);
            buf.resize(block + kLineCarry);
        }
    }
}

int64_t message_block_end(dos::File& file, int64_t offset) {
    std::vector<char> buf(kFirstLines);  // most messages end within it
    int64_t pos = offset;
    bool line_start = true;
    for (;;) {
        size_t n = file.read_at(buf.data(), buf.size(), pos);
        if (n == 0) return pos;
        bool last = n < buf.size();
        size_t i = 0;
        for (;;) {
            if (line_start) {
                // A line that starts near the block's end is read again with the next block.
                if (!last && n - i < kSeparatorRoom && i > 0) break;
                if (separator_line(buf.data() + i, int(std::min(n - i, size_t(kSeparatorRoom))))) return pos + int64_t(i);
            }
            const char* nl = static_cast<const char*>(std::memchr(buf.data() + i, '\n', n - i));
            if (!nl) {
                i = n;
                line_start = false;  // a long line goes on into the next block
                break;
            }
            i = size_t(nl - buf.data()) + 1;
            line_start = true;
            if (i == n) break;
        }
        pos += int64_t(i);
        if (buf.size() < kLinesBlock) buf.resize(kLinesBlock);
    }
}

TextHit find_in_area(AreaRecord& area, int32_t first, const TextFinder& finder) {
    TextHit hit;
    if (!area.messages || first < 0) return hit;
    dos::File* mail = reader().mail.mail_file.get();
    int32_t received = std::min(area.message_count, area.list_length);
    if (mail && first < received) {
        const MessageRecord* msgs = area.messages;
        int64_t area_end = message_block_end(*mail, msgs[received - 1].offset);
        for (int32_t i = first; i < received;) {
            int64_t at = find_in_file(*mail, msgs[i].offset, area_end, finder);
            if (at < 0) break;
            // The message whose block the hit is in: messages of another area,
            // or a separator, may lie between two of this area.
            const MessageRecord* it = std::upper_bound(msgs + i, msgs + received, at,
                                                       [](int64_t v, const MessageRecord& m) { return v < int64_t(m.offset); });
            int32_t j = int32_t(it - msgs) - 1;
            if (at < message_block_end(*mail, msgs[j].offset)) {
                hit.message = j;
                hit.offset = at - int64_t(msgs[j].offset);
                return hit;
            }
            i = j + 1;
        }
    }
    for (int32_t i = std::max(first, received); i < area.list_length; ++i) {
        MessageText text = open_message_text(area.messages[i]);
        if (!text) continue;
        int64_t at = find_in_file(*text.file, text.offset, -1, finder);
        if (at >= 0) {
            hit.message = i;
            hit.offset = at - text.offset;
            return hit;
        }
    }
    return hit;
}

namespace {

int32_t received_of(const AreaRecord& area) { return std::min(area.message_count, area.list_length); }

// The first received message of the area that starts after `at` (the end of
// its received messages when none does); none for an area without them.
const MessageRecord* first_after(const AreaRecord& area, int64_t at) {
    const MessageRecord* msgs = area.messages;
    int32_t received = received_of(area);
    if (!msgs || received <= 0) return nullptr;
    return std::upper_bound(msgs, msgs + received, at,
                            [](int64_t v, const MessageRecord& m) { return v < int64_t(m.offset); });
}

// The received message whose block holds the byte at `at`: the nearest
// start at or before it among all areas.
bool message_holding(const MessageIndex& index, int64_t at, int32_t& area_out, int32_t& message_out) {
    int64_t best = -1;
    for (int32_t a = 0; a < index.area_count; ++a) {
        const AreaRecord& area = index.areas[a];
        const MessageRecord* msgs = area.messages;
        const MessageRecord* it = first_after(area, at);
        if (!it || it == msgs) continue;
        --it;
        if (int64_t(it->offset) > best) {
            best = it->offset;
            area_out = a;
            message_out = int32_t(it - msgs);
        }
    }
    return best >= 0;
}

// Where the search goes on after a hit: the next message, after `at`, of an
// area that comes before `before` in the order from `start`; -1 when none.
int64_t next_start(const MessageIndex& index, int64_t at, int32_t start, int32_t before) {
    int64_t next = -1;
    for (int32_t a = 0; a < index.area_count; ++a) {
        if ((a - start + index.area_count) % index.area_count >= before) continue;
        const AreaRecord& area = index.areas[a];
        const MessageRecord* it = first_after(area, at);
        if (it && it != area.messages + received_of(area) && (next < 0 || int64_t(it->offset) < next))
            next = it->offset;
    }
    return next;
}

// The first own message, in area order from `start` and before rank `before`, whose file holds the text.
PacketHit own_hit(MessageIndex& index, int32_t start, int32_t before, const TextFinder& finder) {
    PacketHit result;
    for (int32_t k = 0; k < before; ++k) {
        int32_t a = (start + k) % index.area_count;
        AreaRecord& area = index.areas[a];
        if (received_of(area) >= area.list_length) continue;
        TextHit hit = find_in_area(area, received_of(area), finder);
        if (hit.message >= 0) {
            result.area = a;
            result.hit = hit;
            return result;
        }
    }
    return result;
}

}  // namespace

PacketHit find_in_packet_text(MessageIndex& index, int32_t start, const TextFinder& finder) {
    PacketHit result;
    int32_t count = index.area_count;
    if (!index.areas || count <= 0) return result;
    start = std::clamp(start, int32_t(0), count - 1);
    dos::File* mail = reader().mail.mail_file.get();

    if (reader().mail.low_memory || !mail) {
        for (int32_t k = 0; k < count; ++k) {
            int32_t a = (start + k) % count;
            AreaRecord& area = index.areas[a];
            if (!load_area_messages(index, area)) {
                result.searched = false;
                return result;
            }
            TextHit hit = find_in_area(area, 0, finder);
            if (hit.message >= 0) {
                result.area = a;
                result.hit = hit;
                return result;
            }
        }
        return result;
    }

    for (int32_t a = 0; a < count; ++a) {
        if (!index.areas[a].messages && !load_area_messages(index, index.areas[a])) {
            result.searched = false;
            return result;
        }
    }
    // One pass in file order: the best hit so far is the one whose area
    // comes first from `start`; a hit in `start` itself cannot be beaten.
    // After a hit the search jumps to the next message of an area that could
    // still do better, passing over the rest of the file's runs of others.
    int32_t best_rank = count;
    int64_t pos = 0;
    for (;;) {
        int64_t at = find_in_file(*mail, pos, -1, finder);
        if (at < 0) break;
        int32_t a = -1, j = -1;
        if (message_holding(index, at, a, j)) {
            int32_t rank = (a - start + count) % count;
            const MessageRecord& m = index.areas[a].messages[j];
            if (rank < best_rank && at < message_block_end(*mail, m.offset)) {
                best_rank = rank;
                result.area = a;
                result.hit.message = j;
                result.hit.offset = at - int64_t(m.offset);
                if (rank == 0) break;
            }
        }
        pos = next_start(index, at, start, best_rank);
        if (pos < 0) break;
    }
    PacketHit own = own_hit(index, start, best_rank, finder);
    if (own.area >= 0) return own;
    return result;
}

}  // namespace tavrin

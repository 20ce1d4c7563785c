// A text given to Find has no line end in it, so a hit never spans two
// lines and the file can be searched in blocks with no regard to lines;
// only a hit's own message is read line by line, to see that the hit lies
// before its separator.
#include "reader/reading/mail_search.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "reader/mail/message_labels.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

constexpr size_t kBlockSize = 1 << 20;
constexpr size_t kLinesBlock = 64 * 1024;
constexpr size_t kSeparatorRoom = 64;  // more than a separator's 45 characters

}  // namespace

int64_t find_in_file(dos::File& file, int64_t begin, int64_t limit, const TextFinder& finder) {
    size_t m = finder.size();
    if (m == 0 || begin < 0) return -1;
    std::vector<char> buf(kBlockSize + m);
    size_t carry = 0;  // the last m-1 bytes of the block before: a hit may begin there
    int64_t pos = begin;
    while (limit < 0 || pos < limit) {
        size_t want = kBlockSize;
        if (limit >= 0 && int64_t(want) > limit - pos) want = size_t(limit - pos);
        size_t n = file.read_at(buf.data() + carry, want, pos);
        if (n == 0) break;
        size_t total = carry + n;
        if (const char* hit = finder.find(buf.data(), buf.data() + total))
            return pos - int64_t(carry) + (hit - buf.data());
        size_t keep = std::min(m - 1, total);
        std::memmove(buf.data(), buf.data() + total - keep, keep);
        carry = keep;
        pos += int64_t(n);
    }
    return -1;
}

int64_t message_block_end(dos::File& file, int64_t offset) {
    std::vector<char> buf(kLinesBlock);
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

}  // namespace tavrin

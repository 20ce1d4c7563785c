// A fast reader of message blocks for indexing a Mail file: large
// untranslated reads and lines taken in place, with exactly the pieces,
// trimming and byte offsets that read_line_trimmed into the 200-byte Line
// buffer gives, so that it agrees with read_message_header on any file.
#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/dos.h"

namespace tavrin {

class MailScanner {
public:
    // Reads `file` (opened untranslated) from `start`, its current position.
    MailScanner(dos::File& file, int64_t start);
    MailScanner(const MailScanner&) = delete;
    MailScanner& operator=(const MailScanner&) = delete;

    // read_message_header on the scanned file (see there).
    bool read_block(bool pool_texts);
    // Offset of the first byte not yet taken.
    int64_t position() const { return base_ + int64_t(pos_); }
    // Puts the file at position(), so that readers after us go on from there.
    void hand_back();

private:
    [[gnu::noinline]] void refill();
    [[gnu::noinline]] void find_nul();

    dos::File& file_;
    std::unique_ptr<char[]> buf_;
    // Where the buffer's line feeds are, found in one pass per refill, so that
    // taking a line costs no search; ends with a mark past the data.
    std::unique_ptr<uint32_t[]> feeds_;
    size_t next_feed_ = 0;  // first entry at or after pos_
    size_t pos_ = 0;
    size_t end_ = 0;
    size_t nul_ = 0;        // first zero byte at or after pos_, or end_
    int64_t base_ = 0;      // file offset of buf_[0]
    bool at_end_ = false;
};

// read_message_header over a scanner. `pool_texts` false leaves From, To and
// Subject as "<none>": a build in Low-memory mode stores no records, so
// pooling their texts would only fill memory.
inline bool read_message_header(MailScanner& lines, bool pool_texts) { return lines.read_block(pool_texts); }

}  // namespace tavrin

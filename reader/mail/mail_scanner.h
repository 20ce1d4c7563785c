// A fast reader of message blocks for indexing a Mail file: large
// untranslated reads and lines taken in place, with exactly the pieces,
// trimming and byte offsets that read_line_trimmed into the 200-byte Line
// buffer gives, so that it agrees with read_message_header on any file.
#pragma once
#include <cstddef>
#include <cstdint>

#include "platform/dos.h"
#include "reader/mail/line_map.h"
#include "reader/mail/message_labels.h"
#include "reader/mail/read_ahead.h"

namespace tavrin {

class MailScanner : private ReadAhead::Preparer {
public:
    // Reads `file` (opened untranslated) from `start`, its current position.
    MailScanner(dos::File& file, int64_t start) : MailScanner(file, start, ReadAhead::Shape{}) {}
    MailScanner(dos::File& file, int64_t start, ReadAhead::Shape shape);
    MailScanner(const MailScanner&) = delete;
    MailScanner& operator=(const MailScanner&) = delete;

    // read_message_header on the scanned file (see there), with what the
    // block says left in `texts` for apply_block, and its texts to be pooled.
    bool read_block(BlockTexts& texts);
    // Passes to the end of the first separator piece (a piece as read_block
    // takes it) that begins before `until`; false when none does before it
    // or the end of the file.
    bool pass_separator(int64_t until);
    // Where the separator that ended the last block begins; -1 when the
    // block ended at the end of the file (or none was read).
    int64_t separator_start() const { return separator_at_; }
    // Offset of the first byte not yet taken.
    int64_t position() const { return base_ + int64_t(pos_); }
    // Ends reading ahead and puts the file at position(), so that readers
    // after us go on from there.
    void hand_back();

private:
    struct Cursor;
    struct Piece;
    void prepare(const ReadAhead::Part& part) override;
    [[gnu::always_inline]] inline bool next(Cursor& c, Piece& piece);
    [[gnu::always_inline]] inline uint32_t skip_plain(Cursor& c);
    [[gnu::noinline]] void refill(Cursor& c);
    [[gnu::noinline]] void find_nul(Cursor& c);

    dos::File& file_;
    LineMap maps_[ReadAhead::kSlots];  // one for each part's buffer
    ReadAhead ahead_;                   // after the maps: it stops first
    char* buf_ = nullptr;  // kRoom bytes before the part being read
    // The cursor between calls (see Cursor).
    const LineMap::Mark* marks_ = nullptr;
    size_t mark_ = 0;
    size_t begin_ = 0;
    uint32_t line_ = 0;
    bool mapped_ = false;
    size_t pos_ = 0;
    size_t end_ = 0;
    size_t nul_ = 0;     // first zero byte at or after pos_, or end_
    int64_t base_ = 0;   // file offset of buf_[0]
    bool at_end_ = false;
    int64_t separator_at_ = -1;
};

// read_message_header over a scanner. `pool_texts` false leaves From, To and
// Subject as "<none>": a build in Low-memory mode stores no records, so
// pooling their texts would only fill memory.
inline bool read_message_header(MailScanner& lines, bool pool_texts) {
    BlockTexts texts;
    texts.reset(pool_texts);
    bool result = lines.read_block(texts);
    finish_block(texts);
    return result;
}

}  // namespace tavrin

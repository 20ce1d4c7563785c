// Reading one area's message list back from the Mail file, as Low-memory
// mode needs when the area is opened.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>

#include "reader/mail/block_stream.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/index_texts.h"
#include "reader/mail/mail_scanner.h"
#include "reader/mail/read_marks.h"
#include "reader/mail/text_batch.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

namespace {

// Most lists are read back within a few hundred KiB of their first block:
// one pass on this thread reads them at once. A longer reading goes on from
// there in chunks that workers scan side by side, as the build's are.
constexpr int64_t kOnePassBytes = 512 * 1024;

// The blocks from an area's first one on.
class AreaBlocks {
public:
    AreaBlocks(dos::File& file, int64_t start, TextBatch& batch) : file_(file), start_(start), batch_(batch) {
        // Chunks set by hand (to compare) cut the one pass short too.
        size_t chunk = build_chunk_bytes();
        one_pass_bytes_ = chunk ? int64_t(std::min<size_t>(chunk, INT64_MAX)) : kOnePassBytes;
        one_pass_.emplace(file, start);
    }

    // As MailScanner::read_block.
    bool read_block(BlockTexts& texts) {
        if (one_pass_ && one_pass_->position() - start_ >= one_pass_bytes_) {
            // Between blocks: a reading from here sees the pieces the one pass would.
            int64_t at = one_pass_->position();
            one_pass_->hand_back();
            one_pass_.reset();
            // Its texts are pooled here, as its blocks come: the other areas'
            // are not wanted in the pool.
            chunks_.emplace(file_, at, reader().mail.user_name, build_chunk_bytes(), build_workers(), 0);
            batch_.use_ids(chunks_->text_ids(), chunks_->ids_chunk());
        }
        return one_pass_ ? one_pass_->read_block(texts) : chunks_->read_block(texts);
    }

    // Puts the file after the last block read.
    void hand_back() {
        if (one_pass_) one_pass_->hand_back();
        else chunks_->hand_back();
    }

private:
    dos::File& file_;
    int64_t start_;
    TextBatch& batch_;
    int64_t one_pass_bytes_;
    std::optional<MailScanner> one_pass_;
    std::optional<BlockStream> chunks_;
};

}  // namespace

MessageRecord* load_area_messages(MessageIndex& index, AreaRecord& area) {
    if (area.list_length == 0 || area.messages) return area.messages;

    MailState& mail = reader().mail;
    // Its side files, as an open's, are looked for in one listing.
    dos::ListingScope side_files;
    // The flags of the list about to go are kept on disk, to come back with it.
    save_read_marks();
    hold_read_marks();
    drop_message_lists(index);
    mail.low_memory = 0;
    dos::File* file = mail.mail_file.get();
    if (!file || !file->seek(area.first_offset)) {
        show_error(index_texts::kErrorReading);
        restore_area_marks(area);
        return nullptr;
    }

    // The block at the first offset is this area's even without an Area line
    // of its own: the name current when it was indexed is taken up again.
    std::snprintf(mail.current_area_name, sizeof mail.current_area_name, "%s", area.name);
    area.list_length = 0;
    int32_t count = 0;
    bool cut = false;
    TextBatch batch;
    AreaBlocks lines(*file, area.first_offset, batch);
    BlockTarget target = reader_target();
    int32_t which = int32_t(&area - index.areas);
    uint32_t block = area.first_block;
    while (count < area.message_count) {
        // Fewer messages than were counted: the file has changed under us.
        BlockTexts& texts = batch.next(true);
        bool found = lines.read_block(texts);
        apply_block(texts, target);
        if (!found) {
            cut = true;
            break;
        }
        uint32_t ordinal = block++;
        if (std::strcmp(mail.current_area_name, area.name) != 0) continue;
        mail.scratch.number = board_message_number(ordinal, mail.scratch.number);
        if (!add_message(area)) {
            show_error(index_texts::kTooManyMessages);
            cut = true;
            break;
        }
        batch.commit(index, which, area.list_length - 1);
        ++count;
    }
    batch.resolve(index);
    lines.hand_back();
    // The counts follow the records, so that no list is longer than its array.
    if (cut) area.message_count = count;
    // Every reloaded record is unread again; the Area list should say so.
    area.unread_count = area.message_count;

    match_replies();
    scan_new_messages(&area);
    restore_area_marks(area);
    return area.messages;
}

}  // namespace tavrin

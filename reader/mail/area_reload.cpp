// Reading one area's message list back from the Mail file, as Low-memory
// mode needs when the area is opened.
#include <cstdio>
#include <cstring>

#include "reader/mail/block_stream.h"
#include "reader/mail/index_builder.h"
#include "reader/mail/index_texts.h"
#include "reader/mail/read_marks.h"
#include "reader/mail/text_batch.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"

namespace tavrin {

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
    // A large area is scanned by workers side by side, as the build is. Its
    // texts are pooled here, as its blocks come: the other areas' are not
    // wanted in the pool.
    BlockStream lines(*file, area.first_offset, mail.user_name, build_chunk_bytes(), build_workers(), 0);
    TextBatch batch;
    batch.use_ids(lines.text_ids(), lines.ids_chunk());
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

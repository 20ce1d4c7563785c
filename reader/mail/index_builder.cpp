// Building and freeing the Message index: one sequential read of the Mail
// file into areas and message lists, with Low-memory mode when the index
// budget runs out.
#include "reader/mail/index_builder.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/memory_budget.h"
#include "reader/formats/packet_format.h"
#include "reader/mail/area_lookup.h"
#include "reader/mail/index_texts.h"
#include "reader/mail/mail_format.h"
#include "reader/mail/block_stream.h"
#include "reader/mail/text_batch.h"
#include "reader/mail/read_marks.h"
#include "reader/replies/reply_files.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/program_run.h"
#include "reader/shell/reader.h"
#include "reader/shell/text_helpers.h"

namespace tavrin {

namespace {

constexpr int kAreaStep = 5;
constexpr int kMessageStep = 20;

size_t g_chunk_bytes = 0;
int g_workers = 0;
int g_lanes = -1;

// Replies packed earlier may be taken back out of a reply packet, so that
// they can be changed and packed again.
void offer_replies_back(const MessageIndex& index) {
    dos::DirSearch search;
    if (!search.first("fastrply.*")) return;
    if (!ask_confirm(index_texts::kExtractReplies)) return;
    const common::ConfigurationBlock& c = config();
    char members[16];
    std::snprintf(members, sizeof members, "%.8s.*", index.packet_id);
    std::string unarchiver = common::field_text(c.unarchive_program);
    if (!program_found(unarchiver)) return;
    std::vector<std::string> argv{unarchiver};
    add_options(argv, common::field_text(c.unarchive_options).c_str());
    argv.push_back(search.name());
    argv.push_back(members);
    if (run_program(unarchiver.c_str(), argv, true, "") != 0) show_error(index_texts::kUnpackFailed);
}

}  // namespace

void set_build_chunks(size_t chunk_bytes, int workers, int lanes) {
    g_chunk_bytes = chunk_bytes;
    g_workers = workers;
    g_lanes = lanes;
}

size_t build_chunk_bytes() { return g_chunk_bytes; }
int build_workers() { return g_workers; }

namespace {

// The board's conferences without a message here become empty areas, so
// that a new message can be written in any of them.
void add_offered_areas(const PacketFormat& format) {
    MailState& mail = reader().mail;
    std::vector<std::string> names;
    format.offered_areas(*mail.mail_file, names);
    for (const std::string& name : names) {
        bool known = false;
        for (int32_t a = 0; a < mail.index.area_count && !known; ++a)
            known = std::strcmp(mail.index.areas[a].name, name.c_str()) == 0;
        if (known) continue;
        AreaRecord* area = add_area(mail.index, name.c_str());
        if (!area) break;  // short of memory: the areas with messages are what matter
        area->offered = 1;
    }
}

}  // namespace

bool open_mail_file(const char* name) {
    if (!name || !*name) return false;
    MailState& mail = reader().mail;
    // The file itself and its side files (a reply packet, Reply files, the
    // reading state) are looked for in one listing of the directory.
    dos::ListingScope side_files;
    dos::FilePtr file = open_or_report(name, "rb");
    if (!file) return false;
    // The file being left keeps how it was read.
    save_read_marks();
    mail.mail_file = std::move(file);
    free_message_index(mail.index);
    begin_read_marks(name, mail.mail_file->opened_size());
    mail.board_numbers.clear();
    mail.personal = {};
    std::string packet_id;
    const PacketFormat* format = mail_file_format(*mail.mail_file, packet_id);
    if (format) format->board_numbers(*mail.mail_file, mail.board_numbers);
    if (!mail.mail_file->seek(0)) {
        show_error(index_texts::kErrorReading);
        return false;
    }
    if (!build_message_index(*mail.mail_file, mail.index)) return false;
    // After every area with messages, so that reply numbers stay as they were.
    if (format && format->offered_areas) add_offered_areas(*format);
    if (format && format->replies_back) format->replies_back(*mail.mail_file, packet_id);
    // Matching first puts right a reply an editor run left in its own form.
    match_replies();
    scan_new_messages(nullptr);
    restore_read_marks();
    if (format && format->conference_marks) {
        std::vector<std::pair<std::string, int>> marks;
        format->conference_marks(*mail.mail_file, marks);
        for (const auto& [name, mark] : marks)
            for (int32_t a = 0; a < mail.index.area_count; ++a)
                if (std::strcmp(mail.index.areas[a].name, name.c_str()) == 0) mail.index.areas[a].join_mark = int8_t(mark);
    }
    return true;
}

namespace {

// Where the build is between blocks.
struct Taking {
    MessageIndex& index;
    TextBatch& batch;
    int32_t last = -1;       // the area of the block before
    bool same_area = false;  // the Current area name is still that area's
    uint32_t block = 0;      // blocks taken
    bool ended = false;
};

bool add_record(AreaRecord& area, const MessageRecord& record);

// A block applied to `scratch` (the Scratch message or the builder's copy
// of it) and the Current area name goes into its area: the area found or
// added, the record stored and counted; the caller commits its texts when a
// record was stored. False when no area could be added: the index ends there.
bool take_block(Taking& t, MessageRecord& scratch) {
    MailState& mail = reader().mail;
    MessageIndex& index = t.index;
    uint32_t ordinal = t.block++;
    scratch.number = board_message_number(ordinal, scratch.number);
    AreaRecord* area = t.same_area ? &index.areas[t.last] : find_area(index, mail.current_area_name, t.last);
    t.same_area = false;
    if (!area) {
        // Adding an area may drop the lists: the waiting texts go in first.
        t.batch.resolve(index);
        area = add_area(index, mail.current_area_name);
        if (!area) {
            show_error(index_texts::kTooManyAreas);
            // A state saved for this index would replace the whole file's.
            mail.marks.path.clear();
            return false;
        }
        area->first_offset = scratch.offset;
        area->first_block = ordinal;
    }
    t.last = int32_t(area - index.areas);
    if (!mail.low_memory && !add_record(*area, scratch)) {
        t.batch.discard();
        drop_message_lists(index);
    }
    ++area->message_count;
    ++area->unread_count;
    return true;
}

// The blocks of a chunk, taken as take_block takes them one at a time
// after apply_block; `ids` the pooled texts of its numbered texts, and
// `added`, when the lanes pooled them, which were new to the pool. Returns
// the number taken, `t.ended` set when no more are to be taken.
size_t take_chunk(const ChunkView& chunk, Taking& t, const std::vector<const char*>& ids, uint8_t* added) {
    MailState& mail = reader().mail;
    // Kept here and put back at the end: a record stored from the Scratch
    // message just written a field at a time waits for those writes.
    MessageRecord scratch = mail.scratch;
    auto ended = [&](size_t taken) {
        mail.scratch = scratch;
        t.ended = true;
        return taken;
    };
    // The chunk's area name in the Current area name, 0 for none of them.
    uint32_t named = 0;
    for (size_t i = 0; i < chunk.count; ++i) {
        const ChunkBlock& b = chunk.blocks[i];
        // Written by other processors: what a block needs of them is asked
        // for a few blocks ahead.
        if (i + 8 < chunk.count) {
            const ChunkBlock& ahead = chunk.blocks[i + 8];
            for (uint32_t id : ahead.text) {
                if (added) {
                    __builtin_prefetch(&ids[id]);
                    __builtin_prefetch(&added[id]);
                } else if (!ids[id]) {
                    __builtin_prefetch(&chunk.texts[id]);
                }
            }
        }
        if (!(b.flags & ChunkBlock::kStarted)) return ended(i + 1);
        scratch.offset = b.offset;
        scratch.line_count = b.line_count;
        scratch.flags = b.flags & ChunkBlock::kToUser ? kToUser : 0;
        scratch.from = scratch.to = scratch.subject = none_text();
        if (b.flags & ChunkBlock::kNumbered) {
            scratch.number = b.number;
            scratch.date = b.date;
        }
        if (b.area && b.area != named) {
            const ChunkText& name = chunk.areas[b.area];
            if (!take_area_name(mail.current_area_name, chunk.bytes + name.at, name.length)) t.same_area = t.last >= 0;
            named = b.area;
        } else {
            t.same_area = t.last >= 0;
        }
        if (added) {
            // Pooled by the lanes: the record takes its texts at once.
            uint32_t charges[BlockTexts::kPooled];
            const char** field[BlockTexts::kPooled] = {&scratch.from, &scratch.to, &scratch.subject};
            for (int f = 0; f < BlockTexts::kPooled; ++f) {
                uint32_t id = b.text[f];
                charges[f] = TextBatch::kNoCharge;
                if (!id) continue;
                *field[f] = ids[id];
                // The first block of a text a lane added charges for it.
                if (added[id]) {
                    added[id] = 0;
                    charges[f] = chunk.texts[id].length;
                }
            }
            bool taken = (b.flags & ChunkBlock::kFound) && take_block(t, scratch);
            scratch.from = scratch.to = scratch.subject = none_text();
            if (!taken) return ended(i + 1);
            if (!mail.low_memory) t.batch.commit_charges(t.index, charges);
            continue;
        }
        if (!(b.flags & ChunkBlock::kFound) || !take_block(t, scratch)) return ended(i + 1);
        if (mail.low_memory) continue;
        BlockTexts& texts = t.batch.next(true);
        texts.started = true;
        texts.settled = true;
        for (int f = 0; f < BlockTexts::kPooled; ++f) {
            uint32_t id = b.text[f];
            texts.seen[f] = id != 0;
            texts.id[f] = id;
            if (!id || (texts.known[f] = ids[id])) continue;
            // Only a text not pooled yet is fetched from where the worker left it.
            const ChunkText& text = chunk.texts[id];
            texts.length[f] = text.length;
            texts.hash[f] = text.hash;
            texts.bucket[f] = text.bucket;
            std::memcpy(texts.text[f], chunk.bytes + text.at, text.length);
        }
        t.batch.commit(t.index, t.last, t.index.areas[t.last].list_length - 1);
    }
    mail.scratch = scratch;
    return chunk.count;
}

}  // namespace

bool build_message_index(dos::File& f, MessageIndex& index) {
    MailState& mail = reader().mail;
    if (index.areas) free_message_index(index);
    mail.low_memory = 0;
    if (!read_packet_header(f, index)) {
        show_error(index_texts::kBadHeader);
        return false;
    }
    offer_replies_back(index);

    index.area_count = 0;
    index.areas = nullptr;
    index.replies_total = 0;
    index.new_total = 0;
    index.highest_new = 0;

    BlockStream lines(f, f.tell(), mail.user_name, g_chunk_bytes, g_workers, g_lanes);
    TextBatch batch;
    batch.use_ids(lines.text_ids(), lines.ids_chunk());
    BlockTarget target = reader_target();
    Taking taking{index, batch};
    for (;;) {
        if (const ChunkView* chunk = lines.whole_chunk()) {
            size_t count = take_chunk(*chunk, taking, *lines.text_ids(), lines.added_texts());
            lines.took(count);
            if (taking.ended) break;
            continue;
        }
        // Texts are pooled later, and only while records are kept.
        BlockTexts& texts = batch.next(mail.low_memory == 0);
        bool found = lines.read_block(texts);
        apply_block(texts, target);
        if (!found || !take_block(taking, mail.scratch)) break;
        if (!mail.low_memory) batch.commit(index, taking.last, index.areas[taking.last].list_length - 1);
    }
    batch.resolve(index);
    lines.hand_back();
    return true;
}

uint32_t board_message_number(uint32_t ordinal, uint32_t shown) {
    const std::vector<uint32_t>& numbers = reader().mail.board_numbers;
    if (ordinal >= numbers.size() || numbers[ordinal] % 1000000 != shown) return shown;
    return numbers[ordinal];
}

void free_message_index(MessageIndex& index) {
    if (index.area_count >= 0 && index.areas) {
        for (int32_t i = 0; i < index.area_count; ++i) {
            platform::budget_free(index.areas[i].name);
            platform::budget_free(index.areas[i].messages);
        }
    }
    platform::budget_free(index.areas);
    index.areas = nullptr;
    index.area_count = -1;
    // Also without areas: texts pooled before a failed first area are freed.
    free_string_pool();
    reader().mail.low_memory = 0;
}

AreaRecord* add_area(MessageIndex& index, const char* name) {
    if (index.area_count < 0) index.area_count = 0;
    int32_t count = index.area_count;
    if (count % kAreaStep == 0) {
        void* table = grow_array(index.areas, size_t(count) + kAreaStep, sizeof(AreaRecord));
        if (!table) {
            drop_message_lists(index);
            table = grow_array(index.areas, size_t(count) + kAreaStep, sizeof(AreaRecord));
            if (!table) return nullptr;
        }
        index.areas = static_cast<AreaRecord*>(table);
    }
    AreaRecord& area = index.areas[count];
    area = AreaRecord{};
    char* copy = platform::budget_strdup(name);
    if (!copy) {
        drop_message_lists(index);
        copy = platform::budget_strdup(name);
        if (!copy) return nullptr;
    }
    area.name = copy;
    ++index.area_count;
    return &area;
}

bool add_message(AreaRecord& area) { return add_record(area, reader().mail.scratch); }

namespace {

bool add_record(AreaRecord& area, const MessageRecord& record) {
    // A list that is not loaded cannot take a record after the ones it lacks.
    if (!area.messages && area.list_length != 0) return false;
    if (area.list_length % kMessageStep == 0) {
        void* list = grow_array(area.messages, size_t(area.list_length) + kMessageStep, sizeof(MessageRecord));
        if (!list) return false;
        area.messages = static_cast<MessageRecord*>(list);
    }
    // Field by field: the builder has just written them one at a time, and
    // a wider read of them would wait for those writes to land.
    MessageRecord& stored = area.messages[area.list_length++];
    stored.number = record.number;
    stored.date = record.date;
    stored.flags = record.flags;
    stored.line_count = record.line_count;
    stored.offset = record.offset;
    stored.from = record.from;
    stored.to = record.to;
    stored.subject = record.subject;
    return true;
}

}  // namespace

void drop_message_lists(MessageIndex& index) {
    for (int32_t i = 0; index.areas && i < index.area_count; ++i) {
        platform::budget_free(index.areas[i].messages);
        index.areas[i].messages = nullptr;
    }
    free_string_pool();
    reader().mail.low_memory = 1;
}

}  // namespace tavrin

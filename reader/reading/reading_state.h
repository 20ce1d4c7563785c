// State shared by the message list, the viewer and the message actions.
#pragma once
#include <cstdint>
#include <string>

#include "platform/dos.h"
#include "platform/terminal_size.h"
#include "reader/mail/message_index.h"
#include "reader/reading/list_view.h"
#include "reader/reading/message_rows.h"
#include "reader/reading/personal_list.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

struct LineCacheEntry {
    char* text = nullptr;  // the row, then (when coded) one attribute per character after its end
    RowStart at;           // where the row begins
};

// The rows of the shown message: each stored line wrapped at the window's
// width. Rows are found as they are first needed, so the count of rows is
// known only once the message's end has been reached.
struct LineCache {
    LineCache() = default;
    LineCache(const LineCache&) = delete;
    LineCache& operator=(const LineCache&) = delete;
    ~LineCache();                       // frees the table and its lines

    dos::File* source = nullptr;        // the Mail file or an own Reply file
    dos::FilePtr own_file;              // set when the source is a side file
    int64_t start_offset = 0;
    int width = 80;                     // the rows are wrapped at this width
    uint32_t entry_count = 0;           // room in the table
    LineCacheEntry* entries = nullptr;  // none when it could not be allocated
    uint32_t known = 0;                 // entries 0 .. known-1 have their offsets
    uint32_t rows_seen = 0;             // rows 0 .. rows_seen-1 are known to exist
    bool end_found = false;             // the message has rows_seen rows
    uint32_t blank_rows_until = 0;
    // Past the table: the starts of the last rows walked, so that drawing a
    // page after a walk to the end does not walk from the start again.
    static constexpr uint32_t kTrailRows = 256;
    RowStart trail[kTrailRows] = {};
    uint32_t trail_begin = 0;           // rows trail_begin .. trail_end-1 are in the trail
    uint32_t trail_end = 0;
    CodeView view = CodeView::Raw;  // as the viewer's mode was when the message was shown
    bool show_control = false;
    uint8_t base_attr = 0x07;
    uint8_t control_attr = 0x0F;
    // Reads from the text source for the message shown (the benchmark and tests look at them).
    uint64_t line_reads = 0;
    uint64_t offsets_found = 0;
};

struct ReadingState {
    AreaRecord* current_area = nullptr;
    int32_t current_index = 0;
    MessageRecord* current_message = nullptr;

    SelectionList message_list;
    ListView view;            // the rows of the message list shown
    PersonalList personal;    // or the rows of Personal mail, while it is shown
    int32_t show_also = -1;   // shown by the next list entered, whatever its unread-only switch
    std::string list_heading;
    CommandBar list_bar;
    bool list_bar_ready = false;
    CommandItem list_items[13] = {
        {"View", 'V'}, {"Next", 'N'},   {"Thread", 'T'}, {"Mark", 'M'},   {"Quote", 'Q'},
        {"Reply", 'R'}, {"Add", 'A'},   {"Edit", 'E'},   {"Save", 'S'},   {"Kill", 'K'},
        {"Ignore", 'I'}, {"eXit", 'X'}, {nullptr, 0},
    };
    char list_title[80] = {};
    char list_row[platform::kMaxScreenCols + 16] = {};

    SelectionList viewer;
    CommandBar viewer_bar;
    bool viewer_bar_ready = false;
    CommandItem viewer_items[12] = {
        {"Next", 'N'},  {"Thread", 'T'}, {"Mark", 'M'},   {"Quote", 'Q'},   {"Reply", 'R'}, {"Edit", 'E'},
        {"Save", 'S'},  {"Kill", 'K'},   {"Ignore", 'I'}, {"Unreply", 'U'}, {"eXit", 'X'},  {nullptr, 0},
    };
    std::string status_line;  // as wide as the screen
    char viewer_line[kRowBufferSize] = {};
    uint8_t viewer_attrs[kRowBufferSize] = {};
    // How the viewer shows codes and control lines; kept for the run.
    CodeView code_view = CodeView::Colours;
    bool show_control = false;
    LineCache cache;
    bool viewer_open = false;

    char find_text[41] = {};  // the last text asked for by Find, kept for F3 and the next question

    char mailbox_name[51] = {};
    dos::FilePtr mailbox;
};

}  // namespace tavrin

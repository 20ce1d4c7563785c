// The rows the message list shows of the current area: its records in the
// area's order, every one or only those still to be read. The viewer's
// moves and the list's Next, Thread and Find go by these rows.
#pragma once
#include <cstdint>
#include <vector>

#include "reader/mail/message_index.h"

namespace tavrin {

struct ListView {
    const AreaRecord* area = nullptr;  // none: the file's order, every record
    std::vector<int32_t> rows;         // row -> index in the area's list
    std::vector<int32_t> row_of;       // index -> row; -1: not shown
};

// Unread only shows what counts as unread, and what is marked.
bool shown_when_unread_only(const AreaRecord& area, int32_t index);
// From the area's order and its unread-only switch. With `keep_shown`,
// messages the view of this area shows now stay (one read in an
// unread-only list stays until the list is left); message `also` is shown
// in any case (the one highlighted).
void make_list_view(AreaRecord& area, bool keep_shown, int32_t also = -1);
// After the area's last record was added, or record `index` removed.
void view_record_added(AreaRecord& area);
void view_record_removed(AreaRecord& area, int32_t index);

int32_t view_count();
int32_t view_index(int32_t row);          // -1 past the end
int32_t view_row(int32_t index);          // -1 when not shown
// The message `step` rows from `index`; -1 past either end.
int32_t view_step(int32_t index, int32_t step);

}  // namespace tavrin

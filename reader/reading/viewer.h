// The message viewer.
#pragma once
#include <cstdint>

#include "platform/dos.h"
#include "reader/mail/message_index.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

void open_viewer(int32_t message_index);
// False when the message's text cannot be opened: what was shown stays.
bool show_message(int32_t index);
const char* read_viewer_line(int32_t line, uint8_t& attr);
// The rows of the shown message found so far, after looking for at least `want`.
int32_t viewer_rows_to(int32_t want);
// Where a row of the shown message begins, relative to its first line; false past its end.
bool viewer_row_offset(int32_t row, uint32_t& offset);
// The row, from `from` on, that holds the byte at `offset`; -1 when there is none.
int32_t viewer_row_holding(uint32_t offset, int32_t from);
int32_t next_unread();
int32_t next_in_thread(const MessageRecord& message);
const char* thread_subject(const char* subject);
bool same_thread(const MessageRecord& candidate, const char* reference_subject);
// Line cache of the shown message.
void start_line_cache(dos::File* source, dos::FilePtr owned, int64_t start_offset, uint32_t line_count);
void release_line_cache();
// The shown message's rows found again from its text, as the viewer's code
// view and control lines are now.
void restart_viewer_rows();
// The same, the row whose text was on top of the list staying on top.
void restart_viewer_rows_at_top(SelectionList& list);
// The window took a new width: the shown message's rows are wrapped anew and
// the row that was on top stays on top.
void rewrap_line_cache(SelectionList& list);

}  // namespace tavrin

#include "reader/reading/viewer.h"
// Placeholder until the viewer is built.
namespace tavrin {
void open_viewer(int32_t) {}
void show_message(int32_t) {}
const char* read_viewer_line(int32_t, uint8_t&) { return ""; }
int32_t next_unread() { return -1; }
int32_t next_in_thread(const MessageRecord&) { return -1; }
const char* thread_subject(const char* s) { return s; }
bool same_thread(const MessageRecord&, const char*) { return false; }
void start_line_cache(dos::File*, dos::FilePtr, int64_t, uint32_t) {}
void release_line_cache() {}
}  // namespace tavrin

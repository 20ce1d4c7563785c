// The reading state kept beside a Mail file ("NAME.qsX" for "NAME.qvX"):
// each received message's Read, Killed and Marked flags and each area's
// highlighted message, so that a packet opens again as the user left it.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "reader/mail/message_index.h"

namespace tavrin {

// What the reader knows of the open Mail file's state file.
struct ReadMarks {
    std::string path;            // DOS-shaped and absolute; empty: nothing is kept
    int64_t mail_size = -1;      // of the Mail file when it was opened
    bool write_reported = false; // a failed write is told once per Mail file
    // The index matches its restored flags: false while it is built or an
    // area reloaded, when a save would write flags not yet taken back.
    bool whole = false;
    // Each area's message count once the index was built: a reload cut short
    // by memory lowers an area's count, never the state's layout.
    std::vector<int32_t> counts;
    // The state as the file holds it, when it holds this Mail file's.
    std::vector<uint8_t> kept;
};

// "19900315.qvm" -> "19900315.qsm" (the letter's case kept); "" for a name
// that is not a Mail file's.
std::string read_marks_name(const std::string& mail_file_name);

// When a Mail file of `mail_size` bytes has been opened, before its index is built.
void begin_read_marks(const char* mail_file_name, int64_t mail_size);
// After the build: the flags of every loaded list, the unread counts of
// every area and the highlighted messages, from a state file that belongs
// to this Mail file; anything else is ignored without a word.
void restore_read_marks();
// Before a Low-memory reload (after the lists' flags were saved); the reload
// ends with restore_area_marks.
void hold_read_marks();
// After a Low-memory reload: the flags and unread count of that area.
void restore_area_marks(AreaRecord& area);
// Writes the state through a temporary file and a rename when it differs
// from the one kept (cheap when nothing changed, as before every key); a
// failure shows "Error writing to file" (once per Mail file) and returns false.
bool save_read_marks();

}  // namespace tavrin

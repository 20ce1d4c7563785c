/*
 * Moves the settings between their file and the block copy being edited, and shows progress and
 * failures on the screen. Loading opens the source and then reads the block from it, leaving the
 * reader in the shared state. Saving writes through that same reader, so it relies on an earlier
 * successful load for the open file and the block position.
 */
#include "config/configuration_file.h"

#include "config/reader_executable.h"
#include "config/settings_source.h"
#include "config/tavset_state.h"
#include "platform/dos.h"
#include "platform/window_kit.h"

namespace tavset {

namespace {

void status_line(const char* text) { kit::put_text(status_row(), 0, text, tavset().colours.normal); }

void clear_status_line() {
    kit::cursor_to(status_row(), 0);
    kit::put_repeat(status_row(), 0, ' ', kit::screen_cols(), tavset().colours.normal);
}

// The pop-up opens two rows below the cursor, here under the title.
void report(ReaderFileError e, const std::string& path) {
    kit::cursor_to(kTitleRow, 0);
    kit::error_popup(error_text(e, path, tavset().reader.settings_file).c_str());
}

}  // namespace

bool find_configuration() {
    TavsetState& t = tavset();
    ReaderFileError e = open_settings_source(t.given_file, t.reader, Access::Update);
    if (e != ReaderFileError::None) {
        // With no path settled on, the message falls back to the name the user gave.
        report(e, t.reader.path.empty() ? t.given_file : t.reader.path);
        return false;
    }
    status_line(("Reading options from " + dos::to_posix(t.reader.path) + " ...").c_str());
    // A failed read leaves the block copy unchanged, since it is assigned only after a complete
    // read.
    e = read_settings(t.reader, t.block);
    if (e != ReaderFileError::None) {
        clear_status_line();
        report(e, t.reader.path);
        return false;
    }
    clear_status_line();
    return true;
}

void save_configuration() {
    TavsetState& t = tavset();
    status_line(("Saving changes to " + dos::to_posix(t.reader.path) + " ...").c_str());
    ReaderFileError e = write_settings(t.reader, t.block);
    clear_status_line();
    if (e != ReaderFileError::None) report(e, t.reader.path);
}

}  // namespace tavset

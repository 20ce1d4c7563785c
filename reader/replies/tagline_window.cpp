/*
 * Shows the taglines in a list and runs a key loop over it until Enter or Esc. Enter puts the
 * selected text into the replies state for the next reply. Adding and deleting write the tagline
 * file first and change the copy in memory only when that succeeded; the list is then shown again
 * from that copy, which its formatter reads too.
 */
#include "reader/replies/tagline_window.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <vector>

#include "common/configuration_block.h"
#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/replies/reply_files.h"
#include "reader/replies/taglines.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

namespace {

constexpr const char* kTitle = " Taglines ";
constexpr const char* kHeading = " Enter: next reply's   A: add   T: take from message   D: delete   Esc";
constexpr const char* kAddTitle = " New tagline ";
constexpr const char* kDeleteQuestion = "Delete tagline";
constexpr const char* kNoTagline = "No tagline in this message";
constexpr uint8_t kChosenMark = 0x10;

// The message's stored lines, header lines included.
std::vector<std::string> message_lines(const MessageRecord& m) {
    std::vector<std::string> lines;
    MessageText text = open_message_text(m);
    if (!text) return lines;
    text.file->seek(text.offset);
    std::string line;
    // The line count bounds the read, since a received message is only a part of the Mail file.
    for (uint32_t n = 0; n < m.line_count;) {
        int c = text.file->getc();
        if (c == EOF) break;
        if (c == '\n') {
            lines.push_back(line);
            line.clear();
            ++n;
        } else if (line.size() < 4096) {
            // A line past 4096 characters loses its end, but its line feed still counts, so n
            // stays in step with the message.
            line += char(c);
        }
    }
    if (!line.empty()) lines.push_back(line);
    return lines;
}

bool ask_new_tagline(std::string& out) {
    kit::WindowHandle w = open_hidden_window(&ScreenLayout::tagline_entry);
    bool first_use = true;
    show_list_window(w, first_use, true);
    kit::clear_window(w);
    kit::set_title(w, kAddTitle, kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));
    char buffer[kTaglineWidth + 1] = {};
    std::string mask(kTaglineWidth, '?');
    std::vector<kit::FormField> fields(1);
    fields[0].row = 0;
    fields[0].col = 1;
    fields[0].buffer = buffer;
    fields[0].mask = mask.c_str();
    fields[0].attr = colour(common::SelectWindows, common::HighlightedText);
    kit::FormResult result = kit::run_form(w, fields);
    kit::close_window(w);
    kit::hide_cursor();
    // Filled in even when the form was abandoned; only the result tells whether to use it.
    out = buffer;
    return result == kit::FormResult::Accepted;
}

struct TaglineWindow {
    TaglineFile file;
    SelectionList list;
    // Holds the text whose pointer the formatter returns; the next row formatted overwrites it.
    std::string row;

    void refresh(int32_t select) { show_items_again(list, int32_t(file.taglines.size()), select); }
};

}  // namespace

void open_tagline_window(const MessageRecord* current) {
    TaglineWindow tw;
    read_taglines(tw.file);  // one that cannot be read is reported and shows empty
    kit::WindowHandle w = open_hidden_window(&ScreenLayout::tagline_list);
    bool first_use = true;
    show_list_window(w, first_use, true);
    kit::set_title(w, kTitle, kit::TitlePos::Centre, colour(common::SelectWindows, common::Title));
    SelectionList& list = tw.list;
    reset_list(list);
    set_heading(list, kHeading);
    list.window = w;
    list.view_only = 0;
    list.formatter = [&tw](int32_t item, uint8_t& attr) -> const char* {
        attr = colour(common::SelectWindows, common::NormalText);
        const std::string& t = tw.file.taglines[size_t(item)];
        // Compared by text, so equal lines in the file are marked together.
        bool chosen = !reader().replies.next_tagline.empty() && t == reader().replies.next_tagline;
        tw.row = std::string(1, chosen ? char(kChosenMark) : ' ') + " " + t;
        return tw.row.c_str();
    };
    tw.refresh(0);

    for (;;) {
        uint16_t key = kit::read_key();
        uint8_t ch = uint8_t(std::toupper(keys::char_of(key)));
        // An index into taglines, not into the file's lines. A negative selection would turn into
        // a huge value and fail the bounds tests below.
        size_t at = size_t(list.selected);
        if (ch == 0x1B) break;
        if (ch == '\r') {
            if (at < tw.file.taglines.size()) choose_next_tagline(tw.file.taglines[at]);
            break;
        }
        if (ch == 'A' || key == keys::Ins) {
            std::string typed;
            // The new tagline goes last: with 5 present, list.count is still 5 here, which is its
            // index. A blank entry or a failed write makes add_tagline return false, and the list
            // stays as it was.
            if (ask_new_tagline(typed) && add_tagline(tw.file, typed)) tw.refresh(list.count);
            kit::activate_window(w);
            continue;
        }
        if (ch == 'T') {
            // With no current message the text is empty, which gives the same error as a message
            // without a tagline.
            std::string taken = current ? tagline_in_text(message_lines(*current)) : "";
            if (taken.empty()) {
                show_error(kNoTagline);
            } else if (add_tagline(tw.file, taken)) {
                tw.refresh(list.count);
            }
            kit::activate_window(w);
            continue;
        }
        if (ch == 'D' || key == keys::Del) {
            // The bounds test comes first, so an empty list asks no question. delete_tagline finds
            // the file line behind the index, so lines starting with # stay in place.
            if (at < tw.file.taglines.size() && ask_confirm(kDeleteQuestion) && delete_tagline(tw.file, at))
                tw.refresh(list.selected);
            kit::activate_window(w);
            continue;
        }
        list_key(list, key);
    }
    kit::close_window(w);
}

}  // namespace tavrin

/*
 * Plays board text into a Picture and shows the result in a full-screen, view-only list. One entry
 * point takes the shown message from the source held by the viewer's line cache, leaving out
 * header lines and hidden control lines; the other plays a whole file. Both finish playing before
 * show_picture opens its window, and that call returns only after Esc, with the window closed and
 * the earlier help category back in place.
 */
#include "reader/reading/picture_view.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "platform/keys.h"
#include "platform/window_kit.h"
#include "reader/mail/control_lines.h"
#include "reader/mail/message_labels.h"
#include "reader/reading/viewer.h"
#include "reader/shell/configuration.h"
#include "reader/shell/help.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_layout.h"
#include "reader/shell/selection_list.h"

namespace tavrin {

namespace {

constexpr int16_t kHelpPicture = 24;
// Pictures are drawn for a black screen: "normal" is light grey on black.
constexpr uint8_t kPictureNormal = 0x07;
constexpr size_t kPiece = 512;

}  // namespace

void show_picture(const Picture& picture, const char* title) {
    const WindowPlace& place = screen_layout().full_screen;
    kit::WindowHandle w =
        kit::open_window(place.r0, place.c0, place.r1, place.c1, kit::NoBorder, kPictureNormal, kPictureNormal);
    if (!w) return;
    kit::set_placement(w, placement_of(&ScreenLayout::full_screen));
    int16_t help_before = help_category();
    set_help_category(kHelpPicture);

    char heading[512];
    int n = std::snprintf(heading, sizeof heading, "\xC4\xC4\xC4 %s, %d rows ", title, picture.rows());
    // snprintf returns the length the whole text would need, so a long title is cut to the 511
    // characters that fit, and a negative result gives an empty heading.
    std::string line(heading, size_t(n < 0 ? 0 : std::min(n, int(sizeof heading) - 1)));
    // To the last column but one at 80 columns; the list widens it with the screen.
    if (line.size() < 79) line.append(79 - line.size(), char(0xC4));

    SelectionList list;
    list.window = w;
    list.heading = line;
    list.heading_stretch = int32_t(line.size());
    list.stretch_fill = char(0xC4);
    list.view_only = 1;
    list.count = picture.rows();
    char text[Picture::kCols + 1];
    uint8_t attrs[Picture::kCols + 1];
    // Holds text, attrs, list and picture by reference, so the list must not be drawn after this
    // function returns. Each call overwrites the row before it.
    list.formatter = [&](int32_t r, uint8_t& attr) -> const char* {
        attr = kPictureNormal;
        for (int c = 0; c < Picture::kCols; ++c) {
            uint8_t ch = picture.ch(int(r), c);
            // A cell holding 0 becomes a blank, as a NUL would end the row early.
            text[c] = char(ch ? ch : ' ');
            attrs[c] = picture.attr(int(r), c);
        }
        text[Picture::kCols] = '\0';
        list.row_attrs = attrs;
        return text;
    };
    reset_list(list);
    list_key(list, keys::None);
    for (;;) {
        uint16_t key = kit::read_key();
        if (keys::char_of(key) == 0x1B) break;
        list_key(list, key);
    }
    kit::close_window(w);
    set_help_category(help_before);
}

void view_message_picture() {
    ReadingState& rs = reader().reading;
    LineCache& cache = rs.cache;
    if (!cache.source || !rs.current_message) return;
    dos::File& f = *cache.source;
    if (!f.seek(cache.start_offset)) return;
    Picture picture(kPictureNormal);
    // The header lines end at the first empty line; the picture is the text after it.
    char piece[kPiece];
    TextPart part = TextPart::Header;
    // Only a line's first piece is classified. A line of 1200 bytes arrives as 511, 511 and 178,
    // and the last two go straight to play.
    bool line_start = true;
    // In the shared Mail file a separator line ends the message; a side file is read to its end,
    // so such a line there is text.
    const bool ends_at_separator = !cache.own_file;
    int64_t pos = cache.start_offset;
    // Lengths from the file's position: a line may hold NULs.
    auto length = [&]() {
        int64_t after = f.tell();
        size_t k = after > pos ? size_t(after - pos) : 0;
        pos = after;
        return k;
    };
    while (!picture.ended() && f.gets(piece, int(sizeof piece)) && !f.error()) {
        size_t n = length();
        // No advance in the file means nothing more to play.
        if (n == 0) break;
        bool ended = n > 0 && piece[n - 1] == '\n';
        if (line_start) {
            // m leaves out the line end for the tests, while n keeps it for play: "ab\r\n" has n =
            // 4 and m = 2.
            size_t m = n;
            while (m > 0 && (piece[m - 1] == '\n' || piece[m - 1] == '\r')) --m;
            if (ends_at_separator && separator_line(piece, int(m))) break;
            bool blank = ended && m == std::strspn(piece, " \t");
            bool control = part != TextPart::Header && is_control_line(piece, m, part == TextPart::Top);
            // Kept from before the step, so the empty line that closes the header is itself still
            // skipped.
            TextPart was = part;
            part = part_after(part, control, blank);
            if (was == TextPart::Header || (control && !rs.show_control)) {
                // Header and hidden control lines: to their ends, unplayed.
                while (!ended && f.gets(piece, int(sizeof piece)) && !f.error()) {
                    // Needed for skipped pieces too: it moves pos on, or the next played length
                    // would include them.
                    size_t k = length();
                    ended = k == 0 || piece[k - 1] == '\n';
                }
                line_start = true;
                continue;
            }
        }
        picture.play(piece, n);
        line_start = ended;
    }
    char title[64];
    std::snprintf(title, sizeof title, "Message %u as a picture", unsigned(rs.current_message->number));
    show_picture(picture, title);
}

bool view_file_picture(const char* name, const char* title) {
    dos::FilePtr f = open_or_report(name, "rb");
    if (!f) return false;
    Picture picture(kPictureNormal);
    // Opening reports its own failure; a failed read is reported here.
    if (!picture.play_file(*f)) {
        show_error(std::string("Cannot read ") + name);
        return false;
    }
    show_picture(picture, title);
    return true;
}

}  // namespace tavrin

#include <cstring>
#include <vector>

#include "platform/window_kit.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr const char kThirtyAny[] = "??????????????????????????????";

// Trailing blanks go; the first character always stays.
void trim_field(char* text) {
    size_t n = std::strlen(text);
    while (n > 1 && text[n - 1] == ' ') text[--n] = 0;
}

}  // namespace

int reply_header_form(char kind, char* addressee, char* subject, char* privacy) {
    ShellState& sh = reader().shell;
    if (!sh.reply_form.handle) sh.reply_form.handle = open_hidden_window(10, 18, 18, 63);
    kit::WindowHandle w = sh.reply_form.handle;
    show_list_window(w, sh.reply_form.first_use, true);
    kit::clear_window(w);

    kit::Attr normal = colour(common::SelectWindows, common::NormalText);
    kit::write_text(w, 1, 2, "     To:", normal);
    kit::write_text(w, 3, 2, "Subject:", normal);
    kit::write_text(w, 5, 2, "Privacy:     Private, Kill protect, None", normal);

    if (kind == '@') {
        std::strcpy(addressee, "All");
        subject[0] = 0;
    }
    privacy[0] = 'N';
    privacy[1] = 0;
    subject[30] = 0;

    kit::Attr field = colour(common::SelectWindows, common::SelectionBar);
    std::vector<kit::FormField> fields;
    if (kind == '@') {
        kit::FormField to;
        to.row = 1;
        to.col = 12;
        to.buffer = addressee;
        to.mask = kThirtyAny;
        to.attr = field;
        to.type_over = false;
        fields.push_back(to);
    } else {
        kit::clear_to_end_of_row(w, 1, 12);
        kit::write_text(w, 1, 12, addressee, colour(common::SelectWindows, common::HighlightedText));
    }
    kit::FormField subj;
    subj.row = 3;
    subj.col = 12;
    subj.buffer = subject;
    subj.mask = kThirtyAny;
    subj.attr = field;
    subj.type_over = false;
    fields.push_back(subj);
    kit::FormField priv;
    priv.row = 5;
    priv.col = 12;
    priv.buffer = privacy;
    priv.mask = "<pPkKnN\r\n>";
    priv.attr = field;
    priv.type_over = false;
    fields.push_back(priv);

    kit::FormResult result = kit::run_form(w, fields);
    kit::hide_window(w);
    kit::hide_cursor();
    if (result == kit::FormResult::Abandoned) return 0;
    if (kind == '@') trim_field(addressee);
    trim_field(subject);
    return 1;
}

void write_reply_header(dos::File& f, const char* area, const char* addressee, const char* subject, char privacy) {
    f.printf("   Area: %s\n", area);
    f.printf("     To: %s\n", addressee);
    f.printf("Subject: %s\n", subject);
    if (privacy == 'P' || privacy == 'p') f.puts(" Status: Private\n");
    if (privacy == 'K' || privacy == 'k') f.puts(" Status: NoKill\n");
    f.puts("\n");
}

}  // namespace tavrin

#include <cstring>
#include <string>
#include <vector>

#include "platform/window_kit.h"
#include "reader/replies/editor_text.h"
#include "reader/replies/reply_state.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

// Any character in each position; the field shows 30 columns and scrolls.
const std::string kLongAny(kHeaderFieldLength, '?');
constexpr int kShownColumns = 30;

// Trailing blanks go; the first character always stays.
void trim_field(char* text) {
    // "Bob  " becomes "Bob", three blanks become one, and an empty text stays empty.
    size_t n = std::strlen(text);
    while (n > 1 && text[n - 1] == ' ') text[--n] = 0;
}

}  // namespace

int reply_header_form(char kind, char* addressee, char* subject, char* privacy) {
    ShellState& sh = reader().shell;
    kit::WindowHandle w = prebuilt_window(Prebuilt::ReplyForm).handle;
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
    // A reply may start as private; anything else starts as None.
    if (std::strchr("PK", privacy[0]) == nullptr || privacy[0] == 0) privacy[0] = 'N';
    privacy[1] = 0;
    addressee[kHeaderFieldLength] = 0;
    subject[kHeaderFieldLength] = 0;

    kit::Attr attr = colour(common::SelectWindows, common::SelectionBar);
    // Type-over, as in every other form: the first printable key replaces the
    // pre-filled text, an editing key first switches to editing it in place.
    auto field = [attr](int row, char* buffer, const char* mask) {
        kit::FormField f;
        f.row = row;
        f.col = 12;
        f.buffer = buffer;
        f.mask = mask;
        f.attr = attr;
        f.type_over = true;
        f.width = kShownColumns;
        return f;
    };
    // The addressee of a reply is the sender, and may be changed too.
    std::vector<kit::FormField> fields;
    fields.push_back(field(1, addressee, kLongAny.c_str()));
    fields.push_back(field(3, subject, kLongAny.c_str()));
    fields.push_back(field(5, privacy, "<pPkKnN\r\n>"));

    // A reply starts at its Subject: the sender is its usual addressee.
    kit::FormResult result = kit::run_form(w, fields, kind == '@' ? 0 : 1);
    kit::hide_window(w);
    kit::hide_cursor();
    if (result == kit::FormResult::Abandoned) return 0;
    trim_field(addressee);
    trim_field(subject);
    int unmapped = 0;
    for (const kit::FormField& f : fields) unmapped += f.unmapped;
    if (unmapped > 0) show_error(replaced_message(static_cast<size_t>(unmapped)));
    return 1;
}

void write_reply_header(dos::File& f, const char* area, const char* addressee, const char* subject, char privacy,
                        const char* address) {
    f.printf("   Area: %s\n", area);
    f.printf("     To: %s\n", addressee);
    f.printf("Subject: %s\n", subject);
    if (address && address[0]) f.printf("Address: %s\n", address);
    if (privacy == 'P' || privacy == 'p') f.puts(" Status: Private\n");
    if (privacy == 'K' || privacy == 'k') f.puts(" Status: NoKill\n");
    f.puts("\n");
}

}  // namespace tavrin

/*
 * Asks in a one-field window for the address a netmail or e-mail reply goes to, editing the
 * caller's buffer in place. The rules passed in pick the wording and supply the test for the
 * entry, and the text is trimmed after the window closes.
 */
#include <cstring>
#include <vector>

#include "platform/window_kit.h"
#include "reader/replies/writing.h"
#include "reader/shell/configuration.h"
#include "reader/shell/screen_windows.h"

namespace tavrin {

namespace {

constexpr const char kAddressMask[] = "????????????????????????????????????????????????????????????";
// The mask sets the longest entry, so the text and its NUL fit ReplyState::address; another buffer
// passed in needs the same room.
static_assert(sizeof kAddressMask - 1 < sizeof ReplyState::address);

void trim_blanks(char* text) {
    size_t n = std::strlen(text);
    while (n > 0 && text[n - 1] == ' ') text[--n] = 0;
    size_t b = 0;
    while (text[b] == ' ') ++b;
    // n is the length after the cut at the end, and the + 1 takes the NUL along: "  1:2/3 " gives
    // n = 7 and b = 2, so 6 bytes move.
    if (b) std::memmove(text, text + b, n - b + 1);
}

}  // namespace

bool ask_reply_address(const AreaReplyRules& rules, char* address) {
    const bool email = rules.address == AreaReplyRules::Address::Email;
    const char* label = email ? "E-mail:" : "Address:";
    int width = int(sizeof kAddressMask - 1) + 13;
    kit::WindowHandle w = open_hidden_window(centred_box(screen_layout(), 12, 14, width));
    bool first_use = true;
    show_list_window(w, first_use, true);
    kit::clear_window(w);
    kit::set_title(w, email ? " E-mail address " : " Netmail address: zone:net/node.point ", kit::TitlePos::Centre,
                   colour(common::SelectWindows, common::Title));
    kit::write_text(w, 0, 1, label, colour(common::SelectWindows, common::NormalText));

    std::vector<kit::FormField> fields(1);
    kit::FormField& field = fields[0];
    field.row = 0;
    field.col = 10;
    field.buffer = address;
    field.mask = kAddressMask;
    field.attr = colour(common::SelectWindows, common::HighlightedText);
    field.type_over = true;
    // A reply the board cannot deliver is not written.
    field.check = [&rules](const char* text) {
        std::string t(text);
        while (!t.empty() && t.back() == ' ') t.pop_back();
        while (!t.empty() && t.front() == ' ') t.erase(0, 1);
        // 0 accepts. Without an address_valid, text that is not all blanks passes; with one, it
        // sees the text already trimmed.
        return !t.empty() && (!rules.address_valid || rules.address_valid(t)) ? 0 : 1;
    };
    kit::FormResult result = kit::run_form(w, fields);
    kit::close_window(w);
    kit::hide_cursor();
    trim_blanks(address);
    return result == kit::FormResult::Accepted && address[0];
}

}  // namespace tavrin

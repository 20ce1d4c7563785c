// The formatted line input: the new text is typed from the first position
// over the old one; only what was typed is kept.
#include <cctype>
#include <cstring>
#include <string>

#include "platform/field_mask.h"
#include "platform/keys.h"
#include "platform/window_kit.h"

namespace kit {

bool line_input(WindowHandle w, int r, int c, const char* mask, Attr attr, char* out, size_t out_size) {
    if (!out || out_size == 0) return false;
    int limit = mask_length(mask);
    if (static_cast<size_t>(limit) > out_size - 1) limit = static_cast<int>(out_size - 1);
    std::string typed;
    cursor_to_window(w, r, c);
    for (;;) {
        uint16_t key = read_key();
        uint8_t ch = keys::char_of(key);
        if (ch == 0x1B) return false;
        if (ch == 0x0D) {
            std::memcpy(out, typed.data(), typed.size());
            out[typed.size()] = 0;
            return true;
        }
        int n = static_cast<int>(typed.size());
        if (key == keys::Backspace) {
            if (n == 0) continue;
            typed.pop_back();
            write_char(w, r, c + n - 1, ' ', attr);
            cursor_to_window(w, r, c + n - 1);
            continue;
        }
        // Keys without a character (arrows, function keys) and control keys are not text.
        if (ch < 0x20 || n >= limit) continue;
        if (mask_letter(mask, n) == 'Y') ch = static_cast<uint8_t>(std::toupper(ch));
        if (!mask_accepts(mask, n, ch)) continue;
        typed += static_cast<char>(ch);
        write_char(w, r, c + n, ch, attr);
        cursor_to_window(w, r, c + n + 1);
    }
}

}  // namespace kit

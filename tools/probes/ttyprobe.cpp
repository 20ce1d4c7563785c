// ttyprobe: tries the tty driver by hand or from an end-to-end test. It
// draws a test picture, shows the BIOS code of every key read, and on a few
// letters exercises the hand-back and the ways out. A new size of terminal
// draws the picture again at that size.
//   q quit   p pause with a line   s run a shell command   b bell
//   t terminate(3)   f abort()
// A hang-up or SIGTERM arrives as keys::HangUp and ends it by that signal.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "platform/keys.h"
#include "platform/tty_session.h"

namespace {

void text(platform::Screen& s, int r, int c, const std::string& t, uint8_t attr) {
    for (size_t i = 0; i < t.size(); ++i) s.put(r, c + static_cast<int>(i), static_cast<uint8_t>(t[i]), attr);
}

void draw(platform::Screen& s, const platform::DisplayInfo& d) {
    s.fill(0, 0, s.rows() - 1, s.cols() - 1, ' ', 0x07);
    char line[80];
    std::snprintf(line, sizeof line, " ttyprobe %dx%d %s ", d.rows, d.cols, d.monochrome ? "mono" : "colour");
    s.fill(0, 0, 0, s.cols() - 1, ' ', 0x1F);
    text(s, 0, 0, line, 0x1F);
    // A double box with the corners of the code page, and the 16 colours.
    text(s, 2, 2, "\xC9\xCD\xCD\xCD\xCD\xBB", 0x1E);
    text(s, 3, 2, "\xBA\x01\x82\xB0\xDB\xBA", 0x1E);
    text(s, 4, 2, "\xC8\xCD\xCD\xCD\xCD\xBC", 0x1E);
    for (int c = 0; c < 16; ++c) s.put(2, 10 + c, '#', static_cast<uint8_t>(c));
    for (int c = 0; c < 16; ++c) s.put(3, 10 + c, ' ', static_cast<uint8_t>(c << 4 | (c & 8) << 4));
    text(s, s.rows() - 1, 0, "bottom row", 0x70);
    text(s, 0, s.cols() - 4, "END", 0x4F);
    s.set_cursor(6, 0);
}

}  // namespace

int main() {
    platform::TtySession session("ttyprobe");
    if (!session.ok()) return 1;
    platform::Screen& s = session.screen();
    platform::Terminal& t = session.terminal();
    draw(s, t.display());
    std::string history;
    for (;;) {
        uint16_t key = t.read_key();
        if (key == keys::Resize) {
            platform::DisplayInfo d = t.display();
            s.resize(d.rows, d.cols);
            draw(s, d);
            continue;
        }
        char code[8];
        std::snprintf(code, sizeof code, "%04X ", key);
        history += code;
        if (history.size() > 70) history.erase(0, history.size() - 70);
        s.fill(6, 0, 6, s.cols() - 1, ' ', 0x07);
        text(s, 6, 0, "keys: " + history, 0x07);
        s.set_cursor(6, 6 + static_cast<int>(history.size()));
        switch (key) {
        case 0x1071: return 0;  // q
        case 0x3062: t.bell(); break;  // b
        case 0x1970: {  // p
            t.hand_back();
            uint16_t k = t.pause_with_line("Paused; press a key");
            t.take_again();
            std::snprintf(code, sizeof code, "%04X", k);
            text(s, 8, 0, std::string("pause key ") + code, 0x07);
            break;
        }
        case 0x1F73: {  // s
            int status = dos::run_program({"sh", "-c", "echo child ran; read line"}, "Child done; press a key");
            std::snprintf(code, sizeof code, "%d", status);
            text(s, 9, 0, std::string("child status ") + code + "   ", 0x07);
            break;
        }
        case keys::HangUp: t.terminate(0); break;
        case 0x1474: t.terminate(3); break;  // t
        case 0x2166: std::abort(); break;    // f
        default: break;
        }
    }
}

// The colour codes of board texts (ANSI, Ctrl-A, pipe and @X codes) read
// byte by byte into what they show and do. The line view, the picture view,
// quoting and find all read a text through this one interpreter.
#pragma once
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace tavrin {

// What one code or character comes to.
enum class CodeOp : uint8_t {
    Text,         // ch shows in attr
    Right,        // cursor right n (blanks in a line view)
    Left,         // cursor left n
    Up,           // cursor up n
    Down,         // cursor down n
    Position,     // to row n, column m (from 1)
    ClearScreen,  // clears the screen, cursor home
    ClearLine,    // to the end of the line
    Save,         // keeps the cursor position
    Restore,      // back to the kept one
    Return,       // to column 1
    LineFeed,     // one row down
    End,          // the text ends here (Ctrl-A Z)
};

struct CodeStep {
    CodeOp op = CodeOp::Text;
    uint8_t ch = 0;
    uint8_t attr = 0;
    uint8_t back = 0;  // Text: the character's byte came this many bytes before the one just fed
    int n = 0, m = 0;
};

// The colours the codes have set. It carries from line to line and is what a
// row of the viewer starts from, so it stays two bytes.
struct CodeColour {
    uint8_t attr = 0x07;  // before reverse
    uint8_t flags = 0;    // kReverse, kEnded
    static constexpr uint8_t kReverse = 1, kEnded = 2;
    bool operator==(const CodeColour&) const = default;
};

// The attribute characters show in under `c`.
uint8_t shown_attr(CodeColour c);

class CodeReader {
public:
    // `base`: "normal", the colour a text starts in and codes go back to.
    explicit CodeReader(uint8_t base = 0x07) : base_(base), colour_{base, 0} {}
    CodeReader(uint8_t base, CodeColour start) : base_(base), colour_(start) {}
    void restart(CodeColour start) {
        colour_ = start;
        mode_ = kGround;
    }
    CodeColour colour() const { return colour_; }
    uint8_t base() const { return base_; }
    // No code is half read.
    bool idle() const { return mode_ == kGround; }

    // Reads one byte; `out(const CodeStep&)` gets what it shows or does.
    template <class Out>
    [[gnu::always_inline]] inline void feed(uint8_t b, Out&& out);
    // Reads a whole code at p (no code half read, p[0] starts one) in one go:
    // the bytes it took, or 0 when it is not whole in the n bytes or not
    // plain (then feed it byte by byte). `out` as for feed.
    template <class Out>
    [[gnu::always_inline]] inline size_t feed_code(const uint8_t* p, size_t n, Out&& out);
    // At the end of a line or of the text: a code cut short shows as the
    // characters it was (pipe and @X) or nothing (ESC, Ctrl-A).
    template <class Out>
    void flush(Out&& out);

private:
    enum Mode : uint8_t { kGround, kEsc, kCsi, kCtrlA, kPipe, kPipeDigit, kAt, kAtX, kAtXDigit };
    static constexpr int kMaxParams = 16;
    static constexpr int kParamMax = 9999;

    template <class Out>
    void text(uint8_t ch, uint8_t back, Out& out) {
        if (colour_.flags & CodeColour::kEnded) return;
        CodeStep s;
        s.op = CodeOp::Text;
        s.ch = ch;
        s.attr = shown_attr(colour_);
        s.back = back;
        out(s);
    }
    template <class Out>
    void op(CodeOp o, Out& out, int n = 0, int m = 0) {
        if (colour_.flags & CodeColour::kEnded) return;
        CodeStep s;
        s.op = o;
        s.n = n;
        s.m = m;
        out(s);
    }
    template <class Out>
    void ground(uint8_t b, Out& out);
    template <class Out>
    void csi_final(uint8_t final, Out& out);
    template <class Out>
    void ctrl_a(uint8_t c, Out& out);
    bool ctrl_a_colour(uint8_t c);
    void sgr() { sgr(params_, param_count_); }
    void sgr(const int* params, int count);
    void normal() { colour_ = CodeColour{base_, uint8_t(colour_.flags & CodeColour::kEnded)}; }

    uint8_t base_;
    CodeColour colour_;
    Mode mode_ = kGround;
    uint8_t held_[2];  // pipe and @X: the digit read so far
    int params_[kMaxParams];  // set as a sequence is read
    int param_count_ = 0;
    bool private_ = false;  // a CSI with '?' or another marker: never an attribute
};

// ----------------------------------------------------------------- inline

inline uint8_t shown_attr(CodeColour c) {
    if (!(c.flags & CodeColour::kReverse)) return c.attr;
    return uint8_t((c.attr & 0x88) | ((c.attr >> 4) & 0x07) | ((c.attr & 0x07) << 4));
}

inline int hex_value(uint8_t c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

template <class Out>
void CodeReader::ground(uint8_t b, Out& out) {
    switch (b) {
        case 0x1B:
            mode_ = kEsc;
            return;
        case 0x01:
            mode_ = kCtrlA;
            return;
        case '|':
            mode_ = kPipe;
            return;
        case '@':
            mode_ = kAt;
            return;
        default:
            text(b, 0, out);
    }
}

template <class Out>
inline void CodeReader::feed(uint8_t b, Out&& out) {
    switch (mode_) {
        case kGround:
            ground(b, out);
            return;
        case kEsc:
            mode_ = kGround;
            if (b == '[') {
                mode_ = kCsi;
                param_count_ = 0;
                params_[0] = 0;
                private_ = false;
            } else if (b == '7') {
                op(CodeOp::Save, out);
            } else if (b == '8') {
                op(CodeOp::Restore, out);
            } else if (b < 0x20 || b > 0x7E) {
                ground(b, out);  // a lone ESC; the byte is the text's
            }
            return;
        case kCsi:
            if (b >= '0' && b <= '9') {
                if (param_count_ == 0) param_count_ = 1;
                if (param_count_ <= kMaxParams) {
                    int& p = params_[param_count_ - 1];
                    p = p >= kParamMax ? kParamMax : p * 10 + (b - '0');
                }
            } else if (b == ';') {
                if (param_count_ == 0) param_count_ = 1;
                if (param_count_ < kMaxParams) params_[param_count_] = 0;
                ++param_count_;
                if (param_count_ > kMaxParams + 1) param_count_ = kMaxParams + 1;
            } else if (b >= 0x3C && b <= 0x3F) {
                private_ = true;
            } else if (b >= 0x20 && b <= 0x2F) {
                private_ = true;  // intermediates: nothing this reader knows
            } else if (b >= 0x40 && b <= 0x7E) {
                mode_ = kGround;
                if (param_count_ > kMaxParams) param_count_ = kMaxParams;
                if (!private_) csi_final(b, out);
            } else {
                mode_ = kGround;  // a control byte ends the sequence unfinished
                ground(b, out);
            }
            return;
        case kCtrlA:
            mode_ = kGround;
            if (b == '\n' || b == '\r')
                ground(b, out);  // Ctrl-A at a line's end
            else
                ctrl_a(b, out);
            return;
        case kPipe:
            if (b >= '0' && b <= '9') {
                held_[0] = b;
                mode_ = kPipeDigit;
                return;
            }
            mode_ = kGround;
            text('|', 1, out);
            ground(b, out);
            return;
        case kPipeDigit: {
            mode_ = kGround;
            int v = (held_[0] - '0') * 10 + (b - '0');
            if (b >= '0' && b <= '9' && v <= 23) {
                if (v < 16)
                    colour_.attr = uint8_t((colour_.attr & 0xF0) | v);
                else
                    colour_.attr = uint8_t((colour_.attr & 0x8F) | (v - 16) << 4);
                return;
            }
            text('|', 2, out);
            text(held_[0], 1, out);
            ground(b, out);
            return;
        }
        case kAt:
            if (b == 'X') {
                mode_ = kAtX;
                return;
            }
            mode_ = kGround;
            text('@', 1, out);
            ground(b, out);
            return;
        case kAtX:
            if (hex_value(b) >= 0) {
                held_[0] = b;
                mode_ = kAtXDigit;
                return;
            }
            mode_ = kGround;
            text('@', 2, out);
            text('X', 1, out);
            ground(b, out);
            return;
        case kAtXDigit: {
            mode_ = kGround;
            int fg = hex_value(b);
            if (fg >= 0) {
                int bg = hex_value(held_[0]);
                if (bg == 0 && fg == 0) {
                    normal();  // @X00: back to normal, not black on black
                } else {
                    colour_.attr = uint8_t((bg & 8 ? 0x80 : 0) | (bg & 7) << 4 | fg);
                    colour_.flags &= uint8_t(~CodeColour::kReverse);
                }
                return;
            }
            text('@', 3, out);
            text('X', 2, out);
            text(held_[0], 1, out);
            ground(b, out);
            return;
        }
    }
}

template <class Out>
inline size_t CodeReader::feed_code(const uint8_t* p, size_t n, Out&& out) {
    switch (p[0]) {
        case 0x1B: {
            if (n < 3 || p[1] != '[') return 0;
            // The parameters are gathered here and set only for a sequence
            // that is not a colour: colours are the most of a coded text.
            int params[kMaxParams + 1];
            int count = 0;
            params[0] = 0;
            for (size_t i = 2; i < n; ++i) {
                uint8_t b = p[i];
                if (b >= '0' && b <= '9') {
                    if (count == 0) count = 1;
                    if (count <= kMaxParams) {
                        int& v = params[count - 1];
                        v = v >= kParamMax ? kParamMax : v * 10 + (b - '0');
                    }
                } else if (b == ';') {
                    if (count == 0) count = 1;
                    if (count < kMaxParams) params[count] = 0;
                    if (count <= kMaxParams) ++count;
                } else if (b >= 0x40 && b <= 0x7E) {
                    if (count > kMaxParams) count = kMaxParams;
                    if (b == 'm') {
                        sgr(params, count);
                    } else {
                        std::copy(params, params + count, params_);
                        param_count_ = count;
                        private_ = false;
                        csi_final(b, out);
                    }
                    return i + 1;
                } else {
                    return 0;  // markers, intermediates, control bytes: byte by byte
                }
            }
            return 0;
        }
        case 0x01:
            if (n < 2 || p[1] == '\n' || p[1] == '\r') return 0;
            if (!ctrl_a_colour(p[1])) ctrl_a(p[1], out);
            return 2;
        case '|': {
            if (n < 3 || uint8_t(p[1] - '0') > 9 || uint8_t(p[2] - '0') > 9) return 0;
            int v = (p[1] - '0') * 10 + (p[2] - '0');
            if (v > 23) return 0;
            if (v < 16)
                colour_.attr = uint8_t((colour_.attr & 0xF0) | v);
            else
                colour_.attr = uint8_t((colour_.attr & 0x8F) | (v - 16) << 4);
            return 3;
        }
        case '@': {
            if (n < 4 || p[1] != 'X') return 0;
            int bg = hex_value(p[2]), fg = hex_value(p[3]);
            if (bg < 0 || fg < 0) return 0;
            if (bg == 0 && fg == 0) {
                normal();
            } else {
                colour_.attr = uint8_t((bg & 8 ? 0x80 : 0) | (bg & 7) << 4 | fg);
                colour_.flags &= uint8_t(~CodeColour::kReverse);
            }
            return 4;
        }
        default:
            return 0;
    }
}

template <class Out>
void CodeReader::flush(Out&& out) {
    Mode m = mode_;
    mode_ = kGround;
    switch (m) {
        case kPipe:
            text('|', 0, out);
            break;
        case kPipeDigit:
            text('|', 1, out);
            text(held_[0], 0, out);
            break;
        case kAt:
            text('@', 0, out);
            break;
        case kAtX:
            text('@', 1, out);
            text('X', 0, out);
            break;
        case kAtXDigit:
            text('@', 2, out);
            text('X', 1, out);
            text(held_[0], 0, out);
            break;
        default:
            break;
    }
}

inline void CodeReader::sgr(const int* params, int count) {
    static constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
    uint8_t& a = colour_.attr;
    if (count == 0) {
        normal();
        return;
    }
    for (int i = 0; i < count; ++i) {
        int p = params[i];
        if (p == 0) {
            normal();
        } else if (p == 1) {
            a |= 0x08;
        } else if (p == 5 || p == 6) {
            a |= 0x80;  // shown as a bright background
        } else if (p == 7) {
            colour_.flags |= CodeColour::kReverse;
        } else if (p == 22) {
            a &= uint8_t(~0x08);
        } else if (p == 25) {
            a &= uint8_t(~0x80);
        } else if (p == 27) {
            colour_.flags &= uint8_t(~CodeColour::kReverse);
        } else if (p >= 30 && p <= 37) {
            a = uint8_t((a & 0xF8) | kAnsiToPc[p - 30]);
        } else if (p == 39) {
            a = uint8_t((a & 0xF8) | (base_ & 0x07));
        } else if (p >= 40 && p <= 47) {
            a = uint8_t((a & 0x8F) | kAnsiToPc[p - 40] << 4);
        } else if (p == 49) {
            a = uint8_t((a & 0x8F) | (base_ & 0x70));
        } else if (p >= 90 && p <= 97) {
            a = uint8_t((a & 0xF0) | 0x08 | kAnsiToPc[p - 90]);
        } else if (p >= 100 && p <= 107) {
            a = uint8_t((a & 0x0F) | 0x80 | kAnsiToPc[p - 100] << 4);
        } else if (p == 38 || p == 48) {
            return;  // 256 or RGB colours: their numbers are no attributes of ours
        }
    }
}

template <class Out>
void CodeReader::csi_final(uint8_t final, Out& out) {
    int n = param_count_ > 0 && params_[0] > 0 ? params_[0] : 1;
    switch (final) {
        case 'm':
            sgr();
            return;
        case 'C':
            op(CodeOp::Right, out, n);
            return;
        case 'D':
            op(CodeOp::Left, out, n);
            return;
        case 'A':
            op(CodeOp::Up, out, n);
            return;
        case 'B':
            op(CodeOp::Down, out, n);
            return;
        case 'H':
        case 'f': {
            int c = param_count_ > 1 && params_[1] > 0 ? params_[1] : 1;
            op(CodeOp::Position, out, n, c);
            return;
        }
        case 'J':
            if (param_count_ > 0 && params_[0] == 2) op(CodeOp::ClearScreen, out);
            return;
        case 'K':
            if (param_count_ == 0 || params_[0] == 0) op(CodeOp::ClearLine, out);
            return;
        case 's':
            op(CodeOp::Save, out);
            return;
        case 'u':
            op(CodeOp::Restore, out);
            return;
        default:
            return;  // any other sequence shows nothing
    }
}

// The Ctrl-A codes that only set colours, the most of them in a text; false
// for the others.
inline bool CodeReader::ctrl_a_colour(uint8_t c) {
    // Foreground K B G C R M Y W, by letter; 0: not a foreground.
    static constexpr uint8_t kForeground[32] = {0, 0, 1 + 1, 1 + 3, 0, 0, 0, 1 + 2, 0x10, 0, 0, 1 + 0, 0, 1 + 5, 0x20,
                                                0, 0, 0, 1 + 4, 0, 0, 0, 0, 1 + 7, 0, 1 + 6, 0, 0, 0, 0, 0, 0};
    if (uint8_t(c - 'a') < 26) c = uint8_t(c - 'a' + 'A');
    if (uint8_t(c - '@') >= 32) return false;
    uint8_t f = kForeground[c - '@'];
    if (f == 0) return false;
    if (f == 0x10) {
        colour_.attr |= 0x08;  // H: bright
    } else if (f == 0x20) {
        normal();  // N
    } else {
        colour_.attr = uint8_t((colour_.attr & 0xF8) | (f - 1));
    }
    return true;
}

template <class Out>
void CodeReader::ctrl_a(uint8_t c, Out& out) {
    if (c >= 0x80) {
        op(CodeOp::Right, out, c - 127);
        return;
    }
    uint8_t& a = colour_.attr;
    if (c >= 'a' && c <= 'z') c = uint8_t(c - 'a' + 'A');
    switch (c) {
        case 'K': a = uint8_t((a & 0xF8) | 0); return;
        case 'B': a = uint8_t((a & 0xF8) | 1); return;
        case 'G': a = uint8_t((a & 0xF8) | 2); return;
        case 'C': a = uint8_t((a & 0xF8) | 3); return;
        case 'R': a = uint8_t((a & 0xF8) | 4); return;
        case 'M': a = uint8_t((a & 0xF8) | 5); return;
        case 'Y': a = uint8_t((a & 0xF8) | 6); return;
        case 'W': a = uint8_t((a & 0xF8) | 7); return;
        case '0': case '1': case '2': case '3': case '4': case '5': case '6': case '7': {
            static constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
            a = uint8_t((a & 0x8F) | kAnsiToPc[c - '0'] << 4);
            return;
        }
        case 'H': a |= 0x08; return;
        case 'I': a |= 0x80; return;
        case 'N': case '-': case '_': normal(); return;
        case 'L': op(CodeOp::ClearScreen, out); return;
        case '>': op(CodeOp::ClearLine, out); return;
        case '[': op(CodeOp::Return, out); return;
        case ']': op(CodeOp::LineFeed, out); return;
        case 'A': text(0x01, 0, out); return;
        case 'Z':
            op(CodeOp::End, out);
            colour_.flags |= CodeColour::kEnded;
            return;
        default:
            return;  // pauses, delays, macros: nothing shows
    }
}

}  // namespace tavrin

namespace tavrin {

// One line as a line view shows it, codes read from `reader`'s colours on:
// a character a cell, "cursor right n" n blanks, a tab blanks to the next
// multiple of 8, a NUL a blank; every other code nothing. `attrs`, when
// given, gets one attribute per character of `text`.
void line_view(const char* p, size_t n, CodeReader& reader, std::string& text, std::string* attrs);

// A text with its codes taken out, for quotes and list fields: tabs stay,
// "cursor right n" is n blanks.
std::string codes_out(const char* p, size_t n);
inline std::string codes_out(const std::string& s) { return codes_out(s.data(), s.size()); }

// Whether a text holds anything the interpreter would read as a code.
bool may_hold_codes(const char* p, size_t n);
// Whether a text holds a code for certain (ESC, Ctrl-A, a pipe and a digit,
// "@X"): a text without one reads as it is. Fast enough for whole blocks.
bool holds_codes(const char* p, size_t n);

// A header field (From, To, Subject) as it shows: `text` itself when it holds
// no code, else its text without codes, kept in `room`.
const char* field_shown(const char* text, std::string& room);

// A block of text with its codes taken out, and where each piece of it came
// from, so that a place found in it leads back to the bytes.
struct ShownText {
    const char* data() const { return buf_.get(); }
    size_t size() const { return size_; }
    std::string text() const { return std::string(data(), size_); }
    struct Run {
        size_t shown;  // the first byte of the run in `text`
        size_t raw;    // where it came from in the block
    };
    std::vector<Run> runs;
    void build(const char* p, size_t n);
    size_t raw_offset(size_t shown) const;

private:
    void room(size_t n);
    std::unique_ptr<char[]> buf_;  // not cleared before each block: a block is large
    size_t capacity_ = 0, size_ = 0;
};

}  // namespace tavrin

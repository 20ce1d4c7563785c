#include "reader/mail/colour_codes.h"

#include <cstring>

namespace tavrin {

namespace {

constexpr uint8_t kAnsiToPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kTabWidth = 8;

}  // namespace

void CodeReader::sgr() {
    uint8_t& a = colour_.attr;
    if (param_count_ == 0) {
        normal();
        return;
    }
    for (int i = 0; i < param_count_; ++i) {
        int p = params_[i];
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

void line_view(const char* p, size_t n, CodeReader& reader, std::string& text, std::string* attrs) {
    auto put = [&](uint8_t ch, uint8_t attr) {
        text += char(ch);
        if (attrs) *attrs += char(attr);
    };
    auto out = [&](const CodeStep& s) {
        if (s.op == CodeOp::Text) {
            if (s.ch == '\t') {
                size_t k = kTabWidth - text.size() % kTabWidth;
                for (size_t i = 0; i < k; ++i) put(' ', s.attr);
            } else {
                put(s.ch ? s.ch : ' ', s.attr);
            }
        } else if (s.op == CodeOp::Right) {
            uint8_t a = shown_attr(reader.colour());
            for (int i = 0; i < s.n && text.size() < 4096; ++i) put(' ', a);
        }
    };
    for (size_t i = 0; i < n; ++i) reader.feed(uint8_t(p[i]), out);
    reader.flush(out);
}

std::string codes_out(const char* p, size_t n) {
    std::string text;
    if (!may_hold_codes(p, n)) return std::string(p, n);
    CodeReader reader;
    auto out = [&](const CodeStep& s) {
        if (s.op == CodeOp::Text) {
            text += char(s.ch);
        } else if (s.op == CodeOp::Right) {
            text.append(size_t(s.n < 256 ? s.n : 256), ' ');
        }
    };
    for (size_t i = 0; i < n; ++i) reader.feed(uint8_t(p[i]), out);
    reader.flush(out);
    return text;
}

bool may_hold_codes(const char* p, size_t n) {
    for (size_t i = 0; i < n; ++i) {
        char c = p[i];
        if (c == 0x1B || c == 0x01 || c == '|' || c == '@') return true;
    }
    return false;
}

}  // namespace tavrin

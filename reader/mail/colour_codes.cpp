#include "reader/mail/colour_codes.h"

#include <algorithm>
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

bool holds_codes(const char* p, size_t n) {
    const uint8_t* u = reinterpret_cast<const uint8_t*>(p);
    // Branch-free over blocks so that the compiler can take many bytes at a time.
    constexpr size_t kStep = 64;
    size_t i = 0;
    for (; i + kStep < n; i += kStep) {
        uint8_t any = 0;
        for (size_t k = i; k < i + kStep; ++k) {
            uint8_t c = u[k], d = u[k + 1];
            any |= uint8_t((c == 0x1B) | (c == 0x01) | ((c == '|') & (uint8_t(d - '0') < 10)) | ((c == '@') & (d == 'X')));
        }
        if (any) return true;
    }
    for (; i < n; ++i) {
        uint8_t c = u[i], d = i + 1 < n ? u[i + 1] : 0;
        if (c == 0x1B || c == 0x01 || (c == '|' && d >= '0' && d <= '9') || (c == '@' && d == 'X')) return true;
    }
    return false;
}

const char* field_shown(const char* text, std::string& room) {
    if (!text) return text;
    size_t n = std::strlen(text);
    if (!holds_codes(text, n)) return text;
    room = codes_out(text, n);
    return room.c_str();
}

void ShownText::build(const char* p, size_t n) {
    text.clear();
    runs.clear();
    text.reserve(n);
    CodeReader reader;
    size_t at = 0;
    auto add = [&](char c, size_t raw) {
        if (runs.empty() || raw - runs.back().raw != text.size() - runs.back().shown) runs.push_back({text.size(), raw});
        text += c;
    };
    auto out = [&](const CodeStep& s) {
        if (s.op == CodeOp::Text) {
            add(char(s.ch), at - s.back);
        } else if (s.op == CodeOp::Right) {
            for (int i = 0; i < s.n && i < 256; ++i) add(' ', at);
        }
    };
    for (size_t i = 0; i < n;) {
        if (reader.idle()) {
            // A run of bytes that start no code goes across as it is.
            size_t j = i;
            while (j < n && p[j] != 0x1B && p[j] != 0x01 && p[j] != '|' && p[j] != '@') ++j;
            if (j > i) {
                if (runs.empty() || i - runs.back().raw != text.size() - runs.back().shown) runs.push_back({text.size(), i});
                text.append(p + i, j - i);
                i = j;
                continue;
            }
        }
        at = i;
        reader.feed(uint8_t(p[i]), out);
        // A block holds many messages: an end of a text (Ctrl-A Z) hides no other.
        if (reader.colour().flags & CodeColour::kEnded) reader.restart(CodeColour{});
        ++i;
    }
    at = n ? n - 1 : 0;
    reader.flush(out);
}

size_t ShownText::raw_offset(size_t shown) const {
    auto it = std::upper_bound(runs.begin(), runs.end(), shown, [](size_t v, const Run& r) { return v < r.shown; });
    if (it == runs.begin()) return shown;
    --it;
    return it->raw + (shown - it->shown);
}

}  // namespace tavrin

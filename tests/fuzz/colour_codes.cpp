// The colour-code interpreter on any bytes, as the line view reads a text:
// line by line, the colour carried over, each line also with its codes taken
// out. Nothing may hang or show more than the codes allow.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reader/mail/colour_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t base = data[0];
    const char* p = reinterpret_cast<const char*>(data + 1);
    size_t n = size - 1;
    tavrin::CodeReader reader(base);
    size_t start = 0;
    for (size_t i = 0; i <= n; ++i) {
        if (i < n && p[i] != '\n') continue;
        std::string text, attrs;
        tavrin::line_view(p + start, i - start, reader, text, &attrs);
        if (text.size() != attrs.size()) std::abort();
        std::string plain = tavrin::codes_out(p + start, i - start);
        // A line without codes is shown as it is.
        if (!tavrin::may_hold_codes(p + start, i - start) && plain != std::string(p + start, i - start)) std::abort();
        start = i + 1;
    }
    return 0;
}

// The colour-code interpreter on any bytes, as the line view reads a text:
// line by line, the colour carried over, each line also with its codes taken
// out; and as the picture view plays it, in pieces of a fuzzed size. Nothing
// may hang or draw outside the picture.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reader/mail/colour_codes.h"
#include "reader/mail/picture.h"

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
    tavrin::Picture picture(base);
    size_t piece = size_t(base & 31) + 1;
    for (size_t at = 0; at < n; at += piece) picture.play(p + at, n - at < piece ? n - at : piece);
    if (picture.rows() < 0 || picture.rows() > tavrin::Picture::kMaxRows) std::abort();
    for (int r = 0; r < picture.rows(); ++r)
        for (int c = 0; c < tavrin::Picture::kCols; ++c) (void)picture.ch(r, c);
    tavrin::ShownText shown;
    shown.build(p, n);
    if (shown.size() > n + 256 * n) std::abort();
    return 0;
}

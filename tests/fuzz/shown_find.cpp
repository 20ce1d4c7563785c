// Find through colour codes on any bytes: the quick look over a text agrees
// with reading the whole of it as it shows and looking there. The first byte
// gives the length of the text looked for, taken from the input's start; the
// rest is the text looked in.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "reader/mail/colour_codes.h"
#include "reader/reading/text_finder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    size_t m = size_t(data[0] % 24) + 1;
    if (size - 1 < m) return 0;
    std::string needle(reinterpret_cast<const char*>(data + 1), m);
    // A text typed to Find has no line end.
    for (char& c : needle)
        if (c == '\n') c = 'n';
    const char* p = reinterpret_cast<const char*>(data + 1 + m);
    size_t n = size - 1 - m;
    // Exact-size copy, so that a read past the end is seen.
    std::string in(p, n);
    tavrin::TextFinder finder(needle);
    const char* quick = finder.find_shown(in.data(), in.data() + in.size());
    tavrin::ShownText shown;
    shown.build(in.data(), in.size());
    const char* hit = finder.find(shown.data(), shown.data() + shown.size());
    long expected = hit ? long(shown.raw_offset(size_t(hit - shown.data()))) : -1;
    if ((quick ? quick - in.data() : -1) != expected) std::abort();
    return 0;
}

// The key decoder on any bytes a terminal may send, cut into reads of a
// fuzzed size, with and without the driver's Esc timeout between them.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // First byte: the size of one read (1 to 64) and whether the driver's
    // timeout fires after each read that leaves something pending.
    const size_t chunk = size_t(data[0] & 63) + 1;
    const bool time_out = data[0] & 0x80;
    std::string_view bytes(reinterpret_cast<const char*>(data + 1), size - 1);
    platform::KeyDecoder d;
    uint16_t key;
    for (size_t at = 0; at < bytes.size(); at += chunk) {
        d.feed(bytes.substr(at, chunk));
        while (d.next(key)) {
        }
        if (time_out && d.pending_escape()) d.timeout();
    }
    d.timeout();
    while (d.next(key)) {
    }
    // After the timeout nothing may wait for more bytes.
    if (d.pending_escape() || d.has_key()) std::abort();
    return 0;
}

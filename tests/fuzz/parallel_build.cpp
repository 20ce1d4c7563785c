// The index of a fuzzed Mail file built from chunks side by side must be the
// index built in one pass, record for record and text for text, with the
// same Low-memory decision. First byte: the chunk's size (1 to 256 bytes);
// second: the number of workers (1 to 4) in its low two bits and of lanes
// pooling the texts (0 to 3) in the next two; third: 0 for the usual budget or a
// small one (in steps of 256 bytes); fourth: odd puts the packet header of a
// fixed Mail file in front of the rest.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "reader/mail/index_builder.h"
#include "tests/fuzz/support/fuzz_session.h"
#include "tests/support/index_snapshot.h"

namespace {

constexpr char kHeader[] = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n";

std::string build(uint64_t budget) {
    try {
        return testing_support::open_and_snapshot("19900315.qvm", budget);
    } catch (const fuzzing::KeysExhausted&) {
        return "keys exhausted\n";
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    size_t chunk = size_t(in.byte()) + 1;
    // Workers from the low bits, threads pooling the texts (0: the builder) from the next.
    uint8_t threads = in.byte();
    int workers = threads % 4 + 1;
    int lanes = (threads >> 2) % 4;
    uint8_t budget_steps = in.byte();
    bool header = in.byte() & 1;
    std::string text = header ? std::string(kHeader) : std::string();
    text += in.rest();
    session.write("19900315.qvm", text);
    uint64_t budget = budget_steps ? uint64_t(budget_steps) * 256 : uint64_t(64) << 20;

    tavrin::set_build_chunks(SIZE_MAX, 1, 0);
    std::string serial = build(budget);
    session.terminal().reset();
    tavrin::set_build_chunks(chunk, workers, lanes);
    std::string parallel = build(budget);
    tavrin::set_build_chunks(0, 0);
    tavrin::reset_reader();
    if (serial != parallel) {
        std::fprintf(stderr, "chunks of %zu bytes, %d workers, %d lanes:\n%s\n", chunk, workers, lanes,
                     testing_support::first_difference(serial, parallel).c_str());
        std::abort();
    }
    return 0;
}

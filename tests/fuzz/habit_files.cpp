// The small files of a caller's habits, each as the reader reads it: the
// board's DOOR.ID, the conference marks beside a Mail file (turned into the
// REP's control messages, which must be whole 128-byte records), the
// taglines file and a signature appended to a Reply file.
// Input: DOOR.ID up to a line "=====", the marks file up to another, the
// taglines file up to another, the signature up to another, then the Reply file.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "platform/dos.h"
#include "reader/formats/qwk/qwk_conference_marks.h"
#include "reader/formats/qwk/qwk_door.h"
#include "reader/formats/qwk/rep_packet.h"
#include "reader/replies/taglines.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    // The taglines and signature of the target's own directory, never a user's.
    setenv("TAVRIN_CONFIG", (session.directory() + "/tavrin.cfg").c_str(), 1);
    fuzzing::InputReader in(data, size);
    session.write("DOOR.ID", in.part());
    session.write("20261223.qjm", in.part());
    session.write("taglines", in.part());
    session.write("signature", in.part());
    session.write("20ef6600._01", in.rest());
    try {
        QwkCompanion c;
        c.id = "VERT";
        c.conferences = {{0, "Personal"}, {1, "General Chat"}, {65535, "Last"}};
        c.door = read_qwk_door("DOOR.ID");
        std::string report;
        for (const RepMessage& m : control_messages(c, read_conference_marks("20261223.qjm"), "FIRST USER", report))
            if (rep_message_bytes(m).size() % 128 != 0) std::abort();

        TaglineFile f;
        if (read_taglines(f)) {
            for (const std::string& t : f.taglines)
                if (t.empty() || t.size() > kTaglineWidth) std::abort();
            if (!f.taglines.empty()) delete_tagline(f, 0);
            add_tagline(f, "Added");
        }
        sign_reply("20ef6600._01");
        std::string text = session.read("20ef6600._01");
        tagline_in_text({text});
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    return 0;
}

// Conferences joined and dropped offline: what DOOR.ID says, the companion
// keeping it, the marks file, and the control messages Pack sends.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/dos.h"
#include "reader/formats/qwk/qwk_companion.h"
#include "reader/formats/qwk/qwk_conference_marks.h"
#include "reader/formats/qwk/qwk_door.h"
#include "tests/support/box_watch.h"
#include "tests/support/reader_fixture.h"
#include "tests/support/script_session.h"

using namespace tavrin;
using testing_support::read_file;
using testing_support::write_file;

namespace {

// Follows a wish to join or drop a conference from the board's DOOR.ID to the messages that ask
// for it. The door's answers decide whom a join or a drop is sent to, and the companion must give
// them back unchanged, since they are needed after the packet is gone. The marks file holds the
// user's wishes beside the Mail file, and control_messages() turns them into mail with a short
// report. The tests work on real files in the fixture's directory.
class ConferenceMarksTest : public testing_support::ReaderTest {
protected:
    testing_support::BoxWatch boxes{term(), session().screen()};
    // The test helpers need a full path, while the reader's functions take bare names in the same
    // directory.
    std::string path(const char* name) { return dir().path() + "/" + name; }
};

}  // namespace

TEST_F(ConferenceMarksTest, DoorIdLinesAndWhomAJoinOrDropGoesTo) {
    struct Case {
        const char* what;
        // nullptr and "" differ: the first leaves no file, the second makes an empty one. Without
        // a file the requests go to SBBS; with an empty one they go to nobody.
        const char* text;  // nullptr: no DOOR.ID
        const char* join_to;  // "" when none goes
        const char* drop_to;
    };
    const Case cases[] = {
        {"no DOOR.ID: Synchronet's way", nullptr, "SBBS", "SBBS"},
        {"both types", "DOOR = X\r\nCONTROLNAME = QMAIL\r\nCONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n", "QMAIL", "QMAIL"},
        {"odd lines, any letter case, LF only",
         "garbage\n=\n  controlname=MAILDOOR  \nControlType = add\nCONTROLTYPE = REQUEST\n\x01\x02=\x03\n", "MAILDOOR", ""},
        {"types without a name", "CONTROLTYPE = ADD\r\nCONTROLTYPE = DROP\r\n", "", ""},
        {"a name without types", "CONTROLNAME = QMAIL\r\n", "", ""},
        {"an empty file", "", "", ""},
    };
    for (const Case& c : cases) {
        // Removes the file of the case before; in the first case there is none, so the result is
        // not looked at.
        dos::remove_file("DOOR.ID");
        if (c.text) write_file(path("DOOR.ID"), c.text);
        QwkDoor door = read_qwk_door("DOOR.ID");
        EXPECT_EQ(door.present, c.text != nullptr) << c.what;
        std::string to;
        // The target is used only when the call returns true, so a name left in the string from an
        // earlier call cannot pass for an answer.
        EXPECT_EQ(qwk_control_target(door, true, to) ? to : "", c.join_to) << c.what;
        EXPECT_EQ(qwk_control_target(door, false, to) ? to : "", c.drop_to) << c.what;
        // The companion keeps it, and an older companion line set is read as before.
        QwkCompanion comp;
        // A companion with an empty id is refused on reading, so the round trip needs one.
        comp.id = "VERT";
        comp.door = door;
        ASSERT_TRUE(write_qwk_companion("19900315.qcm", comp)) << c.what;
        QwkCompanion back;
        ASSERT_TRUE(read_qwk_companion("19900315.qcm", back)) << c.what;
        EXPECT_EQ(back.door.present, door.present) << c.what;
        EXPECT_EQ(back.door.control_name, door.control_name) << c.what;
        EXPECT_EQ(back.door.add, door.add) << c.what;
        EXPECT_EQ(back.door.drop, door.drop) << c.what;
    }
}

TEST_F(ConferenceMarksTest, TheMarksFileBesideTheMailFile) {
    EXPECT_EQ(conference_marks_name("20261223.qvm"), "20261223.qjm");
    // Only the v of the ending changes, in its own letter case; the directory and the last
    // character stay.
    EXPECT_EQ(conference_marks_name("sub\\20261223.QV1"), "sub\\20261223.QJ1");
    // No file reads as no marks, not as an error.
    EXPECT_TRUE(read_conference_marks("20261223.qjm").empty());
    ASSERT_TRUE(write_conference_marks("20261223.qjm", {{5, true}, {1, false}}));
    EXPECT_EQ(read_file(path("20261223.qjm")), "+ 5\r\n- 1\r\n");
    // Damaged lines are passed over; the last mark of a conference counts.
    write_file(path("20261223.qjm"), "+ 5\r\n* 3\r\n+ x\r\n- 99999999\r\n- 5\r\n+ 2");
    // Of six lines two marks remain. "* 3" has no known sign, "+ x" no number, and 99999999 is
    // past 16 bits. "- 5" overrules "+ 5" but keeps its first place, and "+ 2" counts without a
    // line end.
    std::vector<ConferenceMark> marks = read_conference_marks("20261223.qjm");
    ASSERT_EQ(marks.size(), 2u);
    EXPECT_EQ(marks[0].conference, 5);
    EXPECT_FALSE(marks[0].join);
    EXPECT_EQ(marks[1].conference, 2);
    EXPECT_TRUE(marks[1].join);
    // No marks left: no file.
    ASSERT_TRUE(write_conference_marks("20261223.qjm", {}));
    // Writing an empty list removes the earlier file.
    EXPECT_FALSE(dos::exists("20261223.qjm"));
}

TEST_F(ConferenceMarksTest, ControlMessagesOnePerConferenceAndTheReport) {
    QwkCompanion c;
    c.id = "VERT";
    c.conferences = {{0, "Personal"}, {1, "General Chat"}, {5, "Programming"}};
    std::string report;
    // Without DOOR.ID: to SBBS. Conference 9 is no longer on the board.
    std::vector<RepMessage> m = control_messages(c, {{5, true}, {9, true}, {1, false}, {0, true}}, "FIRST USER", report);
    // Four marks give three messages in the order of the marks: 5, 1 and 0. The mark for 9 is
    // answered with an error box and left out of the report's count.
    ASSERT_EQ(m.size(), 3u);
    EXPECT_EQ(report, "2 conferences to join, 1 to drop");
    EXPECT_EQ(boxes.errors(), std::vector<std::string>{"Conference 9 is no longer on the board: not asked"});
    EXPECT_EQ(m[0].conference, 5);
    EXPECT_EQ(m[0].to, "SBBS");
    EXPECT_EQ(m[0].subject, "ADD");
    EXPECT_EQ(m[0].from, "FIRST USER");
    EXPECT_EQ(m[1].subject, "DROP");
    EXPECT_FALSE(m[1].is_reply);
    // A board whose door takes joins only gets no drop.
    c.door = {true, "QMAIL", true, false};
    // The same report string is used again and must be replaced, not added to. The drop of
    // conference 1 is passed over, so the report speaks of one join only.
    m = control_messages(c, {{5, true}, {1, false}}, "FIRST USER", report);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0].to, "QMAIL");
    EXPECT_EQ(report, "1 conference to join");
    // A DOOR.ID that names nobody: no message is made, and the report becomes empty.
    c.door = {true, "", false, false};
    EXPECT_TRUE(control_messages(c, {{5, true}}, "FIRST USER", report).empty());
    EXPECT_EQ(report, "");
}

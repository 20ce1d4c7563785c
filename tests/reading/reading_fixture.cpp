/*
 * Builds Mail files and own messages as text, starts the reader on them and runs the message list
 * from a queue of keys. Checks wait in checks_ under a count of keys read, and a hook called
 * before each key runs those whose count has come.
 */
#include "tests/reading/reading_fixture.h"

#include <cstdio>

#include "platform/dos.h"
#include "platform/keys.h"
#include "reader/mail/index_builder.h"
#include "reader/reading/message_list.h"
#include "reader/shell/main_menu.h"
#include "reader/shell/reader.h"

namespace reading_test {

namespace {
const std::string kSeparator = std::string(35, ' ') + "*---**---*";
}

// The cast keeps characters above 127 from being sign-extended into another key code.
uint16_t key(char c) { return keys::key_of_char(static_cast<uint8_t>(c)); }

std::vector<std::string> message_lines(const Msg& m) {
    char number[40];
    std::snprintf(number, sizeof number, " Msg No: %-6d 03/14/90", m.number);
    std::vector<std::string> lines = {"   Area: " + m.area, number, "   From: " + m.from, "     To: " + m.to,
                                      "Subject: " + m.subject, ""};
    // Trailing blank lines are dropped afterwards; with an empty body that includes the blank line
    // after the subject.
    lines.insert(lines.end(), m.body.begin(), m.body.end());
    while (!lines.empty() && lines.back().find_first_not_of(' ') == std::string::npos) lines.pop_back();
    return lines;
}

std::string mail_text(const std::vector<Msg>& messages) {
    std::string text = "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n";
    for (const Msg& m : messages) {
        text += "\r\n";
        for (const std::string& line : message_lines(m)) text += line + "\r\n";
        text += kSeparator + "\r\n";
    }
    return text;
}

// Unlike a received message, this has no number and no From line.
std::string own_message_text(const std::string& area, const std::string& to, const std::string& subject,
                             const std::vector<std::string>& body) {
    std::string text = "   Area: " + area + "\r\n     To: " + to + "\r\nSubject: " + subject + "\r\n\r\n";
    for (const std::string& line : body) text += line + "\r\n";
    return text;
}

ReadingTest::ReadingTest(int rows, int cols) : ReaderTest(rows, cols) {
    dos::make_directory("qvmail");
    term().set_before_key([this] {
        auto it = checks_.find(term().keys_read());
        if (it == checks_.end()) return;
        // The checks are moved out and erased before they run, so each runs once and may itself
        // queue keys or register further checks.
        auto checks = std::move(it->second);
        checks_.erase(it);
        for (auto& check : checks) check();
    });
}

// The hook holds a pointer to this object and must not outlive it.
ReadingTest::~ReadingTest() { term().set_before_key(nullptr); }

void ReadingTest::open_mail(const std::vector<Msg>& messages, const std::map<std::string, std::string>& side_files) {
    dir().write(std::string("qvmail/") + kMailName, mail_text(messages));
    for (const auto& [name, text] : side_files) dir().write("qvmail/" + name, text);
    char prog[] = "tavrin";
    char* argv[] = {prog, nullptr};
    tavrin::start_up(1, argv);
    // A failed ASSERT returns from this function only; the calling test goes on.
    ASSERT_TRUE(tavrin::open_mail_file(kMailName));
}

tavrin::AreaRecord& ReadingTest::area(int a) { return tavrin::reader().mail.index.areas[a]; }

tavrin::MessageRecord& ReadingTest::message(int i, int a) { return area(a).messages[i]; }

std::string ReadingTest::mail_dir_file(const std::string& name) const { return dir().read("qvmail/" + name); }

// The last key must leave the list, or the call does not return. Key counts go on from earlier
// runs, and unreached checks are cleared so they cannot fire in a later one.
void ReadingTest::run_list(std::initializer_list<uint16_t> k, int area_index) {
    keys(k);
    tavrin::open_message_list(area_index);
    EXPECT_EQ(term().pending(), 0u) << "keys left over";
    EXPECT_TRUE(checks_.empty()) << "a check never ran";
    checks_.clear();
}

std::string ReadingTest::status_line() { return session().text(1, 0, 80); }

// Rows count from 1, because screen row 5 holds the heading.
std::string ReadingTest::list_row(int item_row) {
    return session().text(5 + item_row, 3, 75);
}

// One cell, the gap after the number, stands for the colour of the row.
uint8_t ReadingTest::list_row_attr(int item_row) {
    return session().attr(5 + item_row, 10);
}

std::string ReadingTest::viewer_row(int line_row) {
    return session().text(1 + line_row, 0, 80);
}

}  // namespace reading_test

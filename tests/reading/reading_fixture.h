// A small Mail file in "qvmail", the reader started in it, and helpers to
// run the message list with scripted keys and look at the screen meanwhile.
#pragma once
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "reader/mail/message_index.h"
#include "tests/support/reader_fixture.h"

namespace reading_test {

struct Msg {
    std::string area;
    int number;
    std::string from;
    std::string to;
    std::string subject;
    std::vector<std::string> body;
};

// The Mail file text: the packet header of 15 March 1990 14:30:24 (Packet id
// 20ef6600) for "First User", then the messages, lines ended by CR LF.
std::string mail_text(const std::vector<Msg>& messages);
// The lines of one message as the Mail file holds them (header lines first).
std::vector<std::string> message_lines(const Msg& m);
// The text of an own new message's Reply file.
std::string own_message_text(const std::string& area, const std::string& to, const std::string& subject,
                             const std::vector<std::string>& body);

constexpr const char* kMailName = "19900315.qvm";
constexpr const char* kPacketId = "20ef6600";

class ReadingTest : public testing_support::ReaderTest {
protected:
    explicit ReadingTest(int rows = 25, int cols = 80);
    ~ReadingTest() override;

    // Writes the Mail file (and the given side files) into qvmail, starts
    // the reader there and opens the Mail file.
    void open_mail(const std::vector<Msg>& messages, const std::map<std::string, std::string>& side_files = {});
    tavrin::AreaRecord& area(int a = 0);
    tavrin::MessageRecord& message(int i, int a = 0);
    // A file of the mail directory ("" when missing).
    std::string mail_dir_file(const std::string& name) const;

    // Runs `check` just before the key after the first `n` keys is read.
    void at(int n, std::function<void()> check) { checks_[n].push_back(std::move(check)); }
    bool checks_left() const { return !checks_.empty(); }
    // Queues the keys, then runs the message list of the area; every key must be used.
    void run_list(std::initializer_list<uint16_t> k, int area_index = 0);

    // Screen helpers: the status line of the viewer and the message list rows.
    std::string status_line();
    std::string list_row(int item_row);      // item row 1 = first under the heading
    uint8_t list_row_attr(int item_row);
    std::string viewer_row(int line_row);    // line row 1 = first under the status line

private:
    std::map<int, std::vector<std::function<void()>>> checks_;
};

// The key that types a character.
uint16_t key(char c);

}  // namespace reading_test

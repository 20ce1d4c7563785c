// Builds small Mail files for tests: the four header lines, then message
// blocks each ended by the Message separator.
#pragma once
#include <string>
#include <vector>

namespace testing_support {

struct TestMessage {
    std::string area;
    int number = 1;
    std::string from;
    std::string to;
    std::string subject;
    std::vector<std::string> body;
    std::string date = "03/14/90";
};

class MailBuilder {
public:
    // Downloaded 03/15/1990 - 14:30:24 from 123/456 for "First User":
    // Packet id 20ef6600.
    explicit MailBuilder(std::string user = "First User", std::string line_end = "\r\n");
    MailBuilder& add(const TestMessage& m);
    std::string text() const;

private:
    std::string user_;
    std::string eol_;
    std::vector<TestMessage> messages_;
};

// The separator line: 35 blanks and "*---**---*".
std::string separator_line();

// A script that records its arguments, one per line, into `log` and then
// runs `extra` (shell text) — a stand-in for an editor or archiver.
// Returns the script's path.
std::string make_recording_program(const std::string& dir, const std::string& name, const std::string& log,
                                   const std::string& extra = "", int exit_status = 0);

// The lines of a file written by make_recording_program.
std::vector<std::string> read_lines(const std::string& path);

}  // namespace testing_support

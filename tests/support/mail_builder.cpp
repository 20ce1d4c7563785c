/*
 * Assembles Mail file text in memory and writes small shell scripts that log how they were called.
 * MailBuilder collects messages through add and lays them out only when text is called, so one
 * builder can be extended and rendered again.
 */
#include "tests/support/mail_builder.h"

#include <fstream>
#include <sys/stat.h>

#include "tests/support/script_session.h"

namespace testing_support {

MailBuilder::MailBuilder(std::string user, std::string line_end) : user_(std::move(user)), eol_(std::move(line_end)) {}

MailBuilder& MailBuilder::add(const TestMessage& m) {
    messages_.push_back(m);
    return *this;
}

std::string separator_line() { return std::string(35, ' ') + "*---**---*"; }

std::string MailBuilder::text() const {
    std::string t = "FASTMAIL" + eol_ + "Downloaded 03/15/1990 - 14:30:24" + eol_ + "From 123/456" + eol_ + "For " +
                    user_ + eol_;
    for (const auto& m : messages_) {
        t += eol_;
        t += "   Area: " + m.area + eol_;
        char num[64];
        // The number is left-aligned in six columns: 12 becomes "12" and four blanks, then one
        // more blank comes before the date.
        std::snprintf(num, sizeof num, " Msg No: %-6d %s", m.number, m.date.c_str());
        t += std::string(num) + eol_;
        t += "   From: " + m.from + eol_;
        t += "     To: " + m.to + eol_;
        t += "Subject: " + m.subject + eol_;
        t += eol_;
        for (const auto& line : m.body) t += line + eol_;
        t += separator_line() + eol_;
    }
    return t;
}

// The log is opened for appending, so repeated runs add up in it, each starting with the script's
// own path from $0. An exit inside `extra` takes the place of `exit_status`.
std::string make_recording_program(const std::string& dir, const std::string& name, const std::string& log,
                                   const std::string& extra, int exit_status) {
    std::string path = dir + "/" + name;
    std::string script = "#!/bin/sh\n"
                         "for a in \"$0\" \"$@\"; do printf '%s\\n' \"$a\" >> '" +
                         log + "'; done\n" + extra + "\nexit " + std::to_string(exit_status) + "\n";
    write_file(path, script);
    ::chmod(path.c_str(), 0755);
    return path;
}

// Line feeds are dropped and empty lines kept; a file that cannot be opened gives an empty vector.
std::vector<std::string> read_lines(const std::string& path) {
    std::vector<std::string> lines;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) lines.push_back(line);
    return lines;
}

}  // namespace testing_support

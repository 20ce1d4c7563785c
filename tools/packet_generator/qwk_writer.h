// Writes the files of a QWK packet: CONTROL.DAT, MESSAGES.DAT with 0xE3 line
// ends, an optional HEADERS.DAT and the board's files: a welcome screen, and
// if asked news, a goodbye screen, bulletins and a new-files list.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavgen {

struct QwkOptions {
    std::string directory = ".";   // where the files are written
    std::string id = "TAVBBS";
    uint64_t size = 0;             // approximate bytes of MESSAGES.DAT; 0: by the message count
    uint64_t messages = 0;         // 0: as many as the size needs (1000 without a size)
    int conferences = 10;
    uint64_t seed = 1;
    std::string user = "FIRST USER";
    int month = 3, day = 15, year = 1990;
    int hour = 14, minute = 30, second = 24;
    uint32_t first_number = 999990;  // so that six- and seven-digit numbers both occur
    bool headers = false;            // write HEADERS.DAT
    double deleted = 2.0;            // percent of messages marked deleted
    double qwke = 10.0;              // percent of messages with QWKE lines
    // The names CONTROL.DAT gives the welcome, news and goodbye files. The
    // welcome file is written; news and goodbye only when `*_written`.
    std::string welcome = "WELCOME", news = "NEWS", goodbye = "GOODBYE";
    bool news_written = false, goodbye_written = false;
    std::vector<int> bulletins;      // BLT-n for each n
    bool new_files = false;          // write NEWFILES.DAT
};

struct QwkSummary {
    uint64_t bytes = 0;                   // of MESSAGES.DAT
    uint64_t messages = 0;                // not deleted
    uint64_t deleted = 0;
    std::vector<std::string> files;       // written, in the directory
    std::vector<std::string> board_files; // of them, the board's display files
    std::vector<std::string> names;       // of the conferences
    std::vector<uint64_t> counts;         // messages not deleted, per conference
};

// False (after a message on standard error) when a file cannot be written.
bool write_qwk_files(const QwkOptions& options, QwkSummary& summary);

}  // namespace tavgen

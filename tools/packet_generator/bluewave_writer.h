// Writes the files of a Blue Wave packet: <ID>.INF with areas of every kind
// (netmail, e-mail, read-only, alias, private-only, echoes; long names and
// a title used twice), <ID>.MIX, <ID>.FTI with several date forms and
// numbers up to 65,535, and <ID>.DAT with control lines, CR, CR LF and 0x8D
// line ends; and the display files its INF names.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace tavgen {

struct BlueWaveOptions {
    std::string directory = ".";
    std::string id = "TAVBW";
    uint64_t size = 0;       // approximate bytes of the DAT; 0: by the message count
    uint64_t messages = 0;   // 0: as many as the size needs (1000 without a size)
    int areas = 10;
    uint64_t seed = 1;
    std::string user = "First User";
    int month = 3, day = 15, year = 1990;
    int hour = 14, minute = 30, second = 24;
    // The display files the INF names, in its order (welcome, news, goodbye,
    // two more screens), each written; "" names none.
    std::string display_files[5] = {"WELCOME.BBS"};
};

struct BlueWaveSummary {
    uint64_t bytes = 0;  // of the DAT
    uint64_t messages = 0;
    std::vector<std::string> files;   // written, in the directory
    std::vector<std::string> titles;  // of the areas, in the INF's order
    std::vector<uint64_t> counts;     // messages per area
};

// False (after a message on standard error) when a file cannot be written.
bool write_bluewave_files(const BlueWaveOptions& options, BlueWaveSummary& summary);

}  // namespace tavgen

// The caller's signature and taglines: two plain files beside the user's
// settings file, "signature" (any lines) and "taglines" (one a line; blank
// lines and lines starting with "#" are not taglines). What the reader adds
// to a first reply or new message that came back changed from the editor.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

namespace tavrin {

// A tagline as a message holds it: at most this many characters after "... ".
constexpr size_t kTaglineWidth = 72;

struct TaglineFile {
    std::string path;                 // "" when no settings directory can be named
    bool exists = false;
    std::vector<std::string> lines;   // as in the file, without their line ends
    std::vector<size_t> tagline_line; // the line of each tagline
    std::vector<std::string> taglines;  // PC text, cleaned and cut to kTaglineWidth
};

// "signature" or "taglines" in the settings directory; "" when there is none.
std::string settings_file_beside(const char* name);
// No file is no tagline (true, none); one that cannot be read shows
// "Cannot open %s" and gives false.
bool read_taglines(TaglineFile& file);
// The file written again through a temporary file and a rename, making its
// directory when needed; "Error writing to file" and false on failure, the
// old file then as it was.
bool write_taglines(const TaglineFile& file);
// Adds a tagline (PC text) at the end, or removes tagline `which`; both write at once.
bool add_tagline(TaglineFile& file, const std::string& text);
bool delete_tagline(TaglineFile& file, size_t which);

// The tagline line ("... " or "* " first) last in a message's lines, without
// its mark; "" when none.
std::string tagline_in_text(const std::vector<std::string>& lines);

// A first reply or new message that came back changed: the signature and a
// tagline go at its end (a tagline already there stays, the signature then
// before it). The Reply file is written through a temporary file, so a
// failure ("Error writing to file") leaves it as the editor left it.
void sign_reply(const std::string& name);
// The tagline the next signed reply takes, chosen in the tagline window.
void choose_next_tagline(const std::string& tagline);

}  // namespace tavrin

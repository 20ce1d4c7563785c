/*
 * Supplies the made-up names, subjects, words and closing lines that fill generated messages.
 * Apart from area_name, which depends on its index alone, the functions draw from the caller's
 * Random and so advance its sequence. Random::pick takes the size of a table from its type, so
 * entries can be added freely, but doing so changes what a given seed produces.
 */
#include "tools/packet_generator/vocabulary.h"

namespace tavgen {

namespace {

// The escapes are code page 437 bytes, written out without conversion. A hex escape runs on
// through every hex digit that follows, so a name with a digit or a letter from a to f after one
// needs its literal split there.
const char* const kFirst[] = {
    "Ann",    "Bill",   "Carol",  "Dave",    "Edna",    "Frank",  "Gail",   "Hank",   "Irene",  "Jack",
    "Karen",  "Larry",  "Maria",  "Ned",     "Olga",    "Pete",   "Quinn",  "Rita",   "Sam",    "Tina",
    "Ulrich", "Vera",   "Walt",   "Xenia",   "Yusuf",   "Zoe",    "Alan",   "Beth",   "Chuck",  "Dora",
    "Ed",     "Fay",    "Gus",    "Hilda",   "Ike",     "June",   "Kurt",   "Lois",   "Mike",   "Nora",
    "Otto",   "Pam",    "Ralph",  "Sue",     "Ted",     "Ursula", "Vic",    "Wanda",  "Jos\x82", "Fran\x87ois",
    "Bj\x94rn", "J\x81rgen", "Ren\x82", "Tom",  "Ray",     "Joe",    "Al",     "Lynn",   "Glen",   "Rose",
};
const char* const kLast[] = {
    "Smith",   "Jones",    "Miller",  "Brown",   "Wilson",  "Taylor",  "Clark",   "Hall",    "Young",   "King",
    "Wright",  "Lopez",    "Hill",    "Scott",   "Green",   "Adams",   "Baker",   "Nelson",  "Carter",  "Mitchell",
    "Perez",   "Roberts",  "Turner",  "Phillips", "Campbell", "Parker", "Evans",   "Edwards", "Collins", "Stewart",
    "Morris",  "Rogers",   "Reed",    "Cook",    "Morgan",  "Bell",    "Murphy",  "Bailey",  "Rivera",  "Cooper",
    "Richardson", "Cox",   "Howard",  "Ward",    "Torres",  "Peterson", "Gray",   "Ramirez", "James",   "Watson",
    "Brooks",  "Kelly",    "Sanders", "Price",   "Bennett", "Wood",    "Barnes",  "Ross",    "Henderson", "O'Brien",
};
// Order matters here: area_name looks entries up by index, so moving one renames the areas.
const char* const kAreas[] = {
    "General",       "Programming",  "Ham Radio",      "Modems",       "Sysops",       "For Sale",
    "Pascal",        "C_Echo",       "Assembly",       "OS2",          "Unix",         "Amiga",
    "Atari ST",      "Games",        "Fidonews",       "Weather",      "Astronomy",    "Cooking",
    "Gardening",     "Movies",       "Music",          "Books",        "Science Fiction", "Politics",
    "Humor",         "Trains",       "Aviation",       "Boating",      "Photography",  "Genealogy",
    "Chess",         "Dbase",        "Clipper",        "Windows",      "Networks",     "Security",
    "Electronics",   "Local Events", "Jobs",           "Help Desk",
};
const char* const kAdjectives[] = {
    "new",   "old",    "strange", "fast",   "slow",   "cheap",  "broken", "free",   "best",   "second",
    "local", "remote", "quiet",   "noisy",  "small",  "large",  "hidden", "final",  "early",  "late",
    "odd",   "simple", "long",    "short",  "spare",  "stuck",  "lost",   "shared", "serial", "weekly",
};
const char* const kNouns[] = {
    "modem",   "upload",  "download", "meeting",  "compiler", "printer", "BBS",     "echo",    "mailer",
    "archive", "virus",   "diskette", "keyboard", "monitor",  "driver",  "patch",   "menu",    "packet",
    "node",    "net",     "sysop",    "protocol", "terminal", "hard disk", "cable", "antenna", "recipe",
    "garden",  "movie",   "album",    "book",     "game",     "question", "answer",  "rumour",  "update",
    "error",   "crash",   "password", "file",     "program",  "editor",   "screen",  "battery", "weekend",
};
// Used as printf formats, so each entry must hold exactly two %s, filled by an adjective and then
// a noun.
const char* const kTemplates[] = {
    "%s %s",         "The %s %s",         "%s %s for sale", "Help with %s %s", "%s %s problem",
    "Looking for %s %s", "Any %s %s?",    "%s %s again",    "About the %s %s", "WTB: %s %s",
};
const char* const kWords[] = {
    "the",     "a",       "and",      "of",       "to",       "in",      "is",      "it",      "that",
    "for",     "you",     "was",      "with",     "on",       "as",      "have",    "but",     "be",
    "they",    "at",      "one",      "this",     "from",     "had",     "not",     "or",      "by",
    "what",    "we",      "all",      "when",     "your",     "can",     "there",   "use",     "an",
    "each",    "which",   "she",      "do",       "how",      "their",   "if",      "will",    "up",
    "modem",   "baud",    "board",    "message",  "reply",    "echo",    "node",    "file",    "disk",
    "program", "version", "works",    "tried",    "again",    "thanks",  "anyone",  "know",    "think",
    "problem", "upload",  "download", "weekend",  "night",    "line",    "call",    "busy",    "sysop",
    "really",  "good",    "better",   "never",    "always",   "maybe",   "about",   "still",   "just",
    "because", "without", "question", "answer",   "computer", "memory",  "screen",  "printer", "cable",
};
const char* const kTaglines[] = {
    "... A computer without COBOL and Fortran is like a piece of chocolate cake without ketchup.",
    "... I'd love to, but I have to floss my cat.",
    "... Backup not found: (A)bort (R)etry (P)anic",
    "... Modem error: line noise ate my tagline",
    "... All generalizations are false.",
    "... 640K ought to be enough for anybody.",
};

}  // namespace

// There are 3600 combinations, so a name can come up twice. The longest has 19 characters and fits
// the 25 of a QWK header field.
std::string person_name(Random& r) { return std::string(r.pick(kFirst)) + " " + r.pick(kLast); }

// Gives a distinct name for each index from 0 up. Past the 40 entries the names repeat with a
// number: 40 is "General 2", and 85 is entry 5 in the third round, "For Sale 3".
std::string area_name(int i) {
    constexpr int n = int(sizeof kAreas / sizeof kAreas[0]);
    if (i < n) return kAreas[i];
    return std::string(kAreas[i % n]) + " " + std::to_string(i / n + 1);
}

std::string subject(Random& r) {
    char text[96];
    // The longest result, "Looking for strange hard disk", has 29 characters, well within the
    // buffer. Longer table entries would be cut, not overrun it.
    std::snprintf(text, sizeof text, r.pick(kTemplates), r.pick(kAdjectives), r.pick(kNouns));
    std::string s = text;
    // Templates that open with the adjective would start in lower case: "old modem for sale"
    // becomes "Old modem for sale".
    if (s[0] >= 'a' && s[0] <= 'z') s[0] = char(s[0] - 'a' + 'A');
    // A number now and then makes most threads' subjects their own.
    if (r.percent(70)) s += " " + std::to_string(r.between(2, 9999));
    return s;
}

// The pointer is to a constant in the table, valid for the whole run and not to be freed.
const char* text_word(Random& r) { return r.pick(kWords); }

// One draw of 0 to 9 settles the kind: 0 to 2 a tagline, 3 to 5 an origin line naming the area
// with a random address, and 6 to 9, four times in ten, an empty string. No line end is included.
std::string closing_line(Random& r, const std::string& area) {
    uint32_t k = r.below(10);
    if (k < 3) return r.pick(kTaglines);
    if (k < 6) return " * Origin: The " + area + " Connection (1:" + std::to_string(r.between(100, 399)) + "/" +
                      std::to_string(r.between(1, 999)) + ")";
    return "";
}

}  // namespace tavgen

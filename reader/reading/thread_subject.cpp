// Threads: messages whose subjects are the same once the reply prefixes are gone.
#include "platform/ascii_case.h"
#include "reader/reading/viewer.h"

namespace tavrin {

namespace {

// "RE:" or "RE :" in any letter case: the length of the prefix, else 0.
int reply_prefix(const char* s) {
    if (dos::ascii_lower(s[0]) != 'r' || dos::ascii_lower(s[1]) != 'e') return 0;
    if (s[2] == ':') return 3;
    if (s[2] == ' ' && s[3] == ':') return 4;
    return 0;
}

}  // namespace

const char* thread_subject(const char* subject) {
    if (!subject) return "";
    const char* s = subject;
    for (;;) {
        while (*s == ' ') ++s;  // blanks only: a tab is part of the subject
        int skip = reply_prefix(s);
        if (!skip) return s;
        s += skip;
    }
}

bool same_thread(const MessageRecord& candidate, const char* reference_subject) {
    if (candidate.flags & (kRead | kKilled)) return false;
    return dos::same_ignoring_case(thread_subject(candidate.subject), reference_subject ? reference_subject : "");
}

}  // namespace tavrin

/*
 * Checks that thread_subject strips reply prefixes from a subject, and that same_thread compares
 * what is left of a candidate's subject with a reference while leaving out read and killed
 * messages. The references in the second table are given already stripped.
 */
#include <gtest/gtest.h>

#include "reader/reading/viewer.h"

using namespace tavrin;

TEST(ThreadSubject, ReplyPrefixesOfAnyCaseGoWithTheBlanksBeforeThem) {
    struct Case {
        const char* subject;
        const char* thread;
    } cases[] = {
        {"Re: re :  RE:Hello World", "Hello World"},
        {"Hello", "Hello"},
        {"Re:: Hello", ": Hello"},  // a colon stays after the first prefix
        {"  rE :x", "x"},
        {"\tRe: x", "\tRe: x"},     // only blanks are skipped, not tabs
        {"Re", "Re"},
        {"Re :", ""},
        {"Reply", "Reply"},
        {"Re  : x", "Re  : x"},     // one blank at most before the colon
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_STREQ(thread_subject(c.subject), c.thread) << '"' << c.subject << '"';
    // A missing subject counts as an empty one, which is why the null candidate in the next test
    // matches the reference "".
    EXPECT_STREQ(thread_subject(nullptr), "");
}

TEST(SameThread, UnreadMessagesWithTheSameSubjectIgnoringCase) {
    struct Case {
        const char* candidate;
        uint8_t flags;
        const char* reference;
        bool same;
    } cases[] = {
        {"Re: re :  RE:Hello World", 0, "hello world", true},
        {"hello world", kMarked | kToUser | kReplied, "Hello World", true},
        {"Re:: Hello", 0, "Hello", false},
        {"Hello World", kRead, "Hello World", false},
        {"Hello World", kKilled, "Hello World", false},
        {"Hello World ", 0, "Hello World", false},  // the whole remaining text counts
        {nullptr, 0, "", true},
    };
    // Only the read and killed flags rule a message out: the row with the marked, to-user and
    // replied flags still matches.
    for (const Case& c : cases) {
        MessageRecord m;
        m.subject = c.candidate;
        m.flags = c.flags;
        EXPECT_EQ(same_thread(m, c.reference), c.same) << (c.candidate ? c.candidate : "(none)") << " / " << c.reference;
    }
}

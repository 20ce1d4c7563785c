/*
 * Gathers the names that match the mail pattern into an array in MailState, sorts them and lets
 * the user pick one from a list window. The array lives only while that window is in use: rows are
 * drawn straight from it, and the choice is copied to last_mail_file before it is freed.
 */
#include "reader/mail/mail_files.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/dos.h"
#include "platform/memory_budget.h"
#include "reader/shell/configuration.h"
#include "reader/shell/message_box.h"
#include "reader/shell/reader.h"
#include "reader/shell/screen_windows.h"
#include "reader/shell/text_helpers.h"

namespace tavrin {

namespace {

using MailName = char[14];

constexpr const char* kMailPattern = "*.qv?";
constexpr const char* kMailHeading = "  Mail Files  ";
constexpr int kNameStep = 5;

void free_mail_names() {
    MailState& m = reader().mail;
    platform::budget_free(m.mail_names);
    m.mail_names = nullptr;
    m.mail_name_count = 0;
}

// The elements are the 14-byte names themselves, not pointers to them, so each argument is already
// a string.
int compare_names(const void* a, const void* b) {
    return std::strcmp(static_cast<const char*>(a), static_cast<const char*>(b));
}

// The row is built in one static buffer, so a returned text lasts only until the next call.
const char* format_mail_file_row(int32_t i, uint8_t& attr) {
    static char text[16];
    std::snprintf(text, sizeof text, " %-12.12s ", reader().mail.mail_names[i]);
    attr = colour(common::SelectWindows, common::NormalText);
    return text;
}

}  // namespace

int32_t collect_mail_files() {
    MailState& m = reader().mail;
    free_mail_names();
    dos::DirSearch search;
    for (bool found = search.first(kMailPattern); found; found = search.next()) {
        int32_t i = m.mail_name_count;
        // Room is added when the count reaches a multiple of five: at 0 for 5 names, at 5 for 10.
        if (i % kNameStep == 0) {
            void* grown = grow_array(m.mail_names, i + kNameStep, sizeof(MailName));
            if (!grown) {
                show_error("Too many mail files");
                // The count stands, so the names gathered so far are still sorted and returned.
                break;
            }
            m.mail_names = static_cast<MailName*>(grown);
        }
        // A name longer than 13 characters is cut to fit with its zero.
        std::snprintf(m.mail_names[i], sizeof(MailName), "%s", search.name().c_str());
        m.mail_name_count = i + 1;
    }
    // Plain byte order: digits before letters, upper and lower case apart.
    if (m.mail_name_count > 0) std::qsort(m.mail_names, m.mail_name_count, sizeof(MailName), compare_names);
    return m.mail_name_count;
}

const char* choose_mail_file() {
    ShellState& sh = reader().shell;
    MailState& m = reader().mail;
    kit::WindowHandle w = prebuilt_window(Prebuilt::MailFiles).handle;

    SelectionList& list = m.mail_files_list;
    reset_list(list);
    set_heading(list, kMailHeading);
    list.window = w;
    list.view_only = 0;
    list.count = collect_mail_files();
    list.formatter = format_mail_file_row;
    if (list.count == 0) {
        free_mail_names();
        show_error("No QV mail files found");
        return nullptr;
    }

    show_list_window(w, sh.mail_files.first_use, true);
    list_key(list, 0);
    // If the remembered name is no longer listed, the selection is left as it was.
    if (m.last_mail_file[0]) {
        for (int32_t i = 0; i < list.count; ++i) {
            if (std::strcmp(m.mail_names[i], m.last_mail_file) == 0) {
                select_item(list, i);
                break;
            }
        }
    }

    uint8_t answer = run_list(list);
    kit::hide_window(w);
    // Remembered after Esc too: the next Open starts on the same name.
    std::snprintf(m.last_mail_file, sizeof m.last_mail_file, "%s", m.mail_names[list.selected]);
    free_mail_names();
    list.count = 0;  // its names are gone: nothing may draw them again
    // Only Enter (0x0D) gives a name; it points into MailState, and the next choice overwrites it.
    return answer == 0x0D ? m.last_mail_file : nullptr;
}

}  // namespace tavrin

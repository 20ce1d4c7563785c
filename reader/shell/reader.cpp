#include "reader/shell/reader.h"

#include <memory>
#include <new>
#include <type_traits>

#include "reader/mail/index_builder.h"
#include "reader/reading/viewer.h"
#include "reader/shell/command_bar.h"
#include "reader/shell/host_list.h"

namespace tavrin {

namespace {
std::unique_ptr<Reader> g_reader;
}

Reader& reader() {
    if (!g_reader) g_reader = std::make_unique<Reader>();
    return *g_reader;
}

void reset_reader() {
    if (g_reader) {
        // The index and host list live in the index budget, not in the Reader
        // object: give them back before the state goes.
        release_line_cache();
        free_message_index(g_reader->mail.index);
        free_string_pool();
        free_host_list();
    }
    forget_current_command_bar();
    if (!g_reader) {
        g_reader = std::make_unique<Reader>();
        return;
    }
    // Made again in its own memory: tests and fuzz targets reset the reader
    // for every case, and a new allocation each time is most of the cost.
    static_assert(std::is_nothrow_default_constructible_v<Reader>);
    g_reader->~Reader();
    new (g_reader.get()) Reader;
}

}  // namespace tavrin

// "tavedit.utf", the mark an editor run leaves beside a Reply file, is
// outside input: a packet could bring one. Whatever it says, putting things
// right touches no file but the Reply file it names, in this directory.
// The input is a line of options ("L" makes "20ef6600._02" a link to a
// file outside the directory), the mark up to a line "=====", then a few
// files as in reply_files (a name line, its bytes up to "=====").
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <string_view>
#include <unistd.h>

#include "platform/ascii_case.h"
#include "platform/dos.h"
#include "reader/mail/index_builder.h"
#include "reader/replies/editor_mark.h"
#include "reader/replies/editor_text.h"
#include "reader/shell/reader.h"
#include "tests/fuzz/support/fuzz_session.h"

using namespace tavrin;

namespace {

constexpr int kMostFiles = 6;
constexpr size_t kLongestName = 14;

const std::string kMail = std::string(
    "FASTMAIL\r\nDownloaded 03/15/1990 - 14:30:24\r\nFrom 123/456\r\nFor First User\r\n\r\n") +
                          fuzzing::kThreeMessages;

std::string safe_name(std::string_view raw) {
    std::string name;
    for (char c : raw) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                  c == '_' || c == '@' || c == '-';
        if (ok && name.size() < kLongestName) name += c;
    }
    if (name == "." || name == "..") return "";
    // The reader finds its own files without regard to case, so "TAVEDIT.UTF"
    // is the mark itself, not a bystander.
    for (const char* own : {"19900315.qvm", "outside", kEditorMark, "tavconv.tmp"})
        if (dos::same_ignoring_case(name, own)) return "";
    return name;
}

// Every file below the directory, by its path: "file " and its bytes, or
// "link " and where it points (a file's bytes may read like a link's).
std::map<std::string, std::string> snapshot(const fuzzing::FuzzSession& session) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (auto it = std::filesystem::recursive_directory_iterator(session.directory(), ec);
         it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
        if (ec) break;
        std::string rel = std::filesystem::relative(it->path(), session.directory(), ec).string();
        if (it->is_symlink(ec)) {
            files[rel] = "link " + std::filesystem::read_symlink(it->path(), ec).string();
        } else if (it->is_regular_file(ec)) {
            files[rel] = "file " + session.read(rel);
        }
    }
    return files;
}

// The shape of a Reply file's name, written out again here so that the
// check does not lean on the code it checks.
bool reply_shaped(const std::string& name) {
    static const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ_$^&abcdefghijklmnopqrstuvwxyz";
    if (name.size() != 12 || name[8] != '.' || (name[9] != '_' && name[9] != '@')) return false;
    for (int i = 0; i < 8; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
    return digits.find(name[10]) != std::string::npos && digits.find(name[11]) != std::string::npos;
}

void check_mark_text(std::string_view text) {
    EditorMark mark;
    if (!parse_editor_mark(text, mark)) return;
    if (!reply_shaped(mark.reply)) std::abort();
    // What is written is read back the same.
    EditorMark again;
    if (!parse_editor_mark(format_editor_mark(mark), again)) std::abort();
    if (again.reply != mark.reply || again.utf8 != mark.utf8 || again.fresh != mark.fresh ||
        (mark.fresh && !(again.written == mark.written)))
        std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzing::FuzzSession& session = fuzzing::FuzzSession::get();
    session.begin_input();
    fuzzing::InputReader in(data, size);
    bool link = in.line().find('L') != std::string_view::npos;
    std::string mark = in.part();
    check_mark_text(mark);
    session.write("19900315.qvm", kMail);
    session.write(kEditorMark, mark);
    std::filesystem::create_directory(session.directory() + "/outside");
    session.write("outside/20ef6600._01", "not the reader\xC3\xA9s\r\n");
    if (link) {
        std::error_code ec;
        std::filesystem::create_symlink("outside/20ef6600._01", session.directory() + "/20ef6600._02", ec);
    }
    for (int n = 0; n < kMostFiles && !in.empty(); ++n) {
        std::string name = safe_name(in.line());
        std::string bytes = in.part();
        if (!name.empty()) session.write(name, bytes);
    }
    const auto before = snapshot(session);
    EditorMark named;
    bool names_one = parse_editor_mark(mark, named);
    try {
        recover_reply_text();
        open_mail_file("19900315.qvm");
    } catch (const fuzzing::KeysExhausted&) {
    }
    reset_reader();
    // Only the Reply file named, as a plain file of this directory, may have
    // changed or gone; the mark and the reader's own files aside.
    const auto after = snapshot(session);
    for (const auto& [path, bytes] : before) {
        if (path == kEditorMark || path == "tavconv.tmp" || path == "19900315.qvm") continue;
        auto it = after.find(path);
        bool same = it != after.end() && it->second == bytes;
        if (same) continue;
        bool may_change = names_one && reply_shaped(named.reply) && dos::same_ignoring_case(path, named.reply) && bytes.rfind("file ", 0) == 0;
        if (!may_change) std::abort();
    }
    return 0;
}

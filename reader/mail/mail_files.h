// "Open mail": the Mail Files window.
#pragma once
#include <cstdint>

namespace tavrin {

int32_t collect_mail_files();
const char* choose_mail_file();

}  // namespace tavrin

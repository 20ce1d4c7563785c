#include "reader/mail/mail_files.h"
// Placeholder until opening mail files is built.
namespace tavrin {
int32_t collect_mail_files() { return 0; }
const char* choose_mail_file() { return nullptr; }
}  // namespace tavrin

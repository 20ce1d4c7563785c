#include "reader/mail/unpack_mail.h"
// Placeholder until unpacking is built.
namespace tavrin {
const char* unpack_mail() { return nullptr; }
}  // namespace tavrin

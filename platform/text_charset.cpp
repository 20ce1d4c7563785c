#include "platform/text_charset.h"

#include <langinfo.h>
#include <locale.h>
#include <strings.h>

#include <cstdlib>

namespace dos {

bool user_text_is_utf8() {
    const char* forced = std::getenv("TAVRIN_CHARSET");
    if (forced && strcasecmp(forced, "cp437") == 0) return false;
    // Read the user's locale without changing the process's own, which the
    // screen and the date formats rely on.
    locale_t user = newlocale(LC_CTYPE_MASK, "", locale_t(0));
    if (!user) return false;
    const char* codeset = nl_langinfo_l(CODESET, user);
    bool utf8 = codeset && (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
    freelocale(user);
    return utf8;
}

}  // namespace dos

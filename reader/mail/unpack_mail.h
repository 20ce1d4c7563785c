// "Unpack mail": FASTMAIL and QWK packets into Mail files.
#pragma once

namespace tavrin {

const char* unpack_mail();

}  // namespace tavrin

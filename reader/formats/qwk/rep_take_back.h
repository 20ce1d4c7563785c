// Replies packed into "<id>.REP" and not sent yet, taken back when the Mail
// file opens: each of its messages becomes a Reply file again, so that it
// can be read, changed or dropped before the next Pack.
#pragma once
#include <string>

#include "platform/dos.h"

namespace tavrin {

// With the Mail file's index built: when "<id>.REP" lies beside it, written
// since the Mail file was, asks "Extract messages from <id>.REP". The REP goes once every message of it
// is a Reply file again; it stays, with a word, when one could not become one.
void take_rep_replies_back(dos::File& mail_file, const std::string& id);

}  // namespace tavrin

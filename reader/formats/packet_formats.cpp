#include "reader/formats/packet_format.h"

#include "reader/formats/bluewave/bw_format.h"
#include "reader/formats/qwk/qwk_format.h"

namespace tavrin {

const std::vector<const PacketFormat*>& packet_formats() {
    static const std::vector<const PacketFormat*> formats{&qwk_format(), &bw_format()};
    return formats;
}

bool any_foreign_packet() {
    for (const PacketFormat* format : packet_formats()) {
        dos::DirSearch search;
        if (!search.first(format->packet_pattern)) continue;
        do
            if (format->is_packet_name(search.name())) return true;
        while (search.next());
    }
    return false;
}

const PacketFormat* mail_file_format(dos::File& mail_file, std::string& id) {
    for (const PacketFormat* format : packet_formats())
        if (format->mail_packet_id(mail_file, id)) return format;
    return nullptr;
}

}  // namespace tavrin

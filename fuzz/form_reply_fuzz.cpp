// The form-encoded reply parser on any reply body.
#include <QByteArray>

#include <cstddef>
#include <cstdint>

#include "game/player/net/http_form_poster.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    const kestrimo::player::FormFields fields = kestrimo::player::decodeForm(body);
    // What decodes encodes again and decodes to the same fields.
    if (kestrimo::player::decodeForm(kestrimo::player::encodeForm(fields)) != fields) __builtin_trap();
    return 0;
}

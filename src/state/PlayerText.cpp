/*
 * Cuts stored text to a number of code points and blanks its control characters on reading; the
 * store itself stays as it is.
 */
#include "state/PlayerText.h"

#include "engine/prefs/Prefs.h"
#include "engine/ui/Utf8.h"
#include "state/Keys.h"

namespace state {

std::string oneLine(std::string_view text, size_t length) {
    std::string out;
    size_t i = 0;
    for (size_t n = 0; n < length && i < text.size(); ++n) {
        const uint32_t cp = engine::utf8::next(text, i);
        // A tab or U+0085 becomes one space and still counts towards the length.
        engine::utf8::append(out, cp < 0x20 || cp == 0x7F || (cp >= 0x80 && cp < 0xA0) ? ' ' : cp);
    }
    return out;
}

std::string storedName(const engine::Prefs& store) { return oneLine(store.getString(keys::Name), NameLength); }

std::string storedPlate(const engine::Prefs& store) { return oneLine(store.getString(keys::Plate), PlateLength); }

}  // namespace state

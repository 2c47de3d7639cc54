/*
 * Builds input events and converts them to and from one line of recording text. formatInputEvent
 * and parseInputEvent are a pair: they share the name tables, the escaping and the word order of
 * each event, so a change to one needs the same change in the other. Parsing splits the line into
 * words, checks the frame number and word count, converts the values, then fills the event through
 * the same factory functions live input uses. No state is kept between calls.
 */
#include "engine/input/InputEvent.h"

#include <array>
#include <charconv>
#include <cmath>
#include <vector>

namespace engine {
namespace {

// Indexed by the value of Key, so the order must follow the enum exactly. The digit keys are
// written as "0" to "9", not Num0 to Num9. These names are stored in recordings, so changing one
// stops older files from parsing.
constexpr std::array<std::string_view, size_t(Key::Count)> kKeyNames = {
    "Unknown", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O", "P", "Q", "R",
    "S", "T", "U", "V", "W", "X", "Y", "Z", "0", "1", "2", "3", "4", "5", "6", "7", "8", "9",
    "Space", "Enter", "Escape", "Backspace", "Tab", "Left", "Right", "Up", "Down", "LeftShift",
    "RightShift", "LeftCtrl", "RightCtrl", "F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10",
    "F11", "F12", "Delete", "Home", "End"};

// Same order as GamepadButton, since the position in the table is the enum value.
constexpr std::array<std::string_view, size_t(GamepadButton::Count)> kButtonNames = {
    "A", "B", "X", "Y", "Back", "Start", "LeftShoulder", "RightShoulder", "DPadUp", "DPadDown", "DPadLeft", "DPadRight"};

constexpr std::array<std::string_view, size_t(GamepadAxis::Count)> kAxisNames = {
    "LeftX", "LeftY", "RightX", "RightY", "TriggerLeft", "TriggerRight"};

// TouchPhase has no Count, so the size is written out by hand; a new phase needs a new name and a
// larger size here, or nameOf gives "?" for it.
constexpr std::array<std::string_view, 5> kPhaseNames = {"began", "moved", "stationary", "ended", "canceled"};

// The index of the matching name becomes the enum value, which is why the tables must keep enum
// order. The match is exact and case-sensitive: "W" is a key, "w" is not.
template <class E, size_t N>
std::optional<E> fromName(const std::array<std::string_view, N>& names, std::string_view name) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == name) return E(i);
    return std::nullopt;
}

// A value outside the table gives "?" instead of reading past the end. No table holds "?", so a
// line written with it is refused when parsed.
template <size_t N>
std::string_view nameOf(const std::array<std::string_view, N>& names, size_t i) {
    return i < N ? names[i] : std::string_view("?");
}

// Writes the separating space itself, so callers add none: 0.25 is appended as " 0.25".
// std::to_chars ignores the locale, so the decimal point is never a comma, and 32 bytes hold the
// shortest form of any float.
void appendFloat(std::string& out, float v) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, v);  // shortest text that reads back exactly
    out += ' ';
    out.append(buf, r.ptr);
}

// Axis names and typed text may hold spaces or line breaks; escape them so a line stays a line.
std::string escape(std::string_view s) {
    std::string out;
    for (char c : s) {
        switch (c) {
        // The backslash has to be escaped too. A typed backslash followed by s would otherwise
        // read back as a space.
        case '\\': out += "\\\\"; break;
        case ' ': out += "\\s"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default: out += c;
        }
    }
    return out;
}

// Reverses escape. Gives nothing if a backslash ends the text or is followed by a letter escape
// does not write, so a damaged line is reported and not half read.
std::optional<std::string> unescape(std::string_view s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\') {
            out += s[i];
            continue;
        }
        // Steps on to the letter after the backslash; the check comes before s[i] is read, since a
        // trailing backslash has no letter.
        if (++i == s.size()) return std::nullopt;
        switch (s[i]) {
        case '\\': out += '\\'; break;
        case 's': out += ' '; break;
        case 'n': out += '\n'; break;
        case 'r': out += '\r'; break;
        case 't': out += '\t'; break;
        default: return std::nullopt;
        }
    }
    return out;
}

// The words are views into line, so they are valid only as long as its characters are. Runs of
// blanks count as one separator, and '\r' is a blank so that lines with Windows endings parse: "12
// key W down\r" gives four words.
std::vector<std::string_view> splitWords(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
        size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') ++i;
        // After trailing blanks both loops stop at the end with i equal to start, and no empty
        // word is added.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// A word from the file as it may appear in a log line: control and non-ASCII bytes as '?'.
std::string shown(std::string_view w) {
    // Cuts at 40 bytes to keep log lines short. A UTF-8 character split by the cut does no harm,
    // as its bytes become '?' below.
    std::string out(w.substr(0, 40));
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7f) c = '?';
    return "'" + out + "'";
}

// The whole word must be a number: "1.5x" stops at the x and fails the end check. std::from_chars
// also accepts "inf" and "nan", which the last test refuses. On failure out may already have been
// changed.
bool readFloat(std::string_view w, float& out) {
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size() && std::isfinite(out);
}

// The comma expression stores the state and then returns true for "word recognised". For "up" the
// result is therefore true while down becomes false.
bool readUpDown(std::string_view w, bool& down) {
    if (w == "down") return down = true, true;
    if (w == "up") return down = false, true;
    return false;
}

}  // namespace

// Like the other factories, starts from a default event and sets only the fields its type uses.
// The rest stay at their defaults, so operator==, which compares every field, finds two events
// built from the same values equal.
InputEvent InputEvent::keyEvent(Key k, bool pressed) {
    InputEvent e;
    e.type = Type::Key;
    e.key = k;
    e.down = pressed;
    return e;
}

InputEvent InputEvent::touchEvent(int finger, TouchPhase p, Vec2 pos) {
    InputEvent e;
    e.type = Type::Touch;
    e.fingerId = finger;
    e.phase = p;
    e.position = pos;
    return e;
}

InputEvent InputEvent::textEvent(std::string utf8) {
    InputEvent e;
    e.type = Type::Text;
    e.text = std::move(utf8);
    return e;
}

InputEvent InputEvent::axisEvent(std::string name, float v) {
    InputEvent e;
    e.type = Type::Axis;
    e.text = std::move(name);
    e.value = v;
    return e;
}

InputEvent InputEvent::accelEvent(Vec3 g) {
    InputEvent e;
    e.type = Type::Accel;
    e.vector = g;
    return e;
}

InputEvent InputEvent::padConnectedEvent(bool connected) {
    InputEvent e;
    e.type = Type::PadConnected;
    e.down = connected;
    return e;
}

InputEvent InputEvent::padButtonEvent(GamepadButton b, bool pressed) {
    InputEvent e;
    e.type = Type::PadButton;
    e.button = b;
    e.down = pressed;
    return e;
}

InputEvent InputEvent::padAxisEvent(GamepadAxis a, float v) {
    InputEvent e;
    e.type = Type::PadAxis;
    e.padAxis = a;
    e.value = v;
    return e;
}

InputEvent InputEvent::windowSizeEvent(Vec2 size) {
    InputEvent e;
    e.type = Type::WindowSize;
    e.position = size;
    return e;
}

std::string_view keyName(Key k) { return nameOf(kKeyNames, size_t(k)); }
// Also accepts "Unknown", since it is in the table; parseInputEvent refuses that result
// separately.
std::optional<Key> keyFromName(std::string_view name) { return fromName<Key>(kKeyNames, name); }
std::string_view gamepadButtonName(GamepadButton b) { return nameOf(kButtonNames, size_t(b)); }
std::optional<GamepadButton> gamepadButtonFromName(std::string_view name) {
    return fromName<GamepadButton>(kButtonNames, name);
}
std::string_view gamepadAxisName(GamepadAxis a) { return nameOf(kAxisNames, size_t(a)); }
std::optional<GamepadAxis> gamepadAxisFromName(std::string_view name) { return fromName<GamepadAxis>(kAxisNames, name); }

// Returns the line without a line break, which the caller adds. Frame 12 with axis Horizontal at
// 0.25 gives "12 axis Horizontal 0.25".
std::string formatInputEvent(uint64_t frame, const InputEvent& e) {
    std::string out = std::to_string(frame);
    switch (e.type) {
    case InputEvent::Type::Key:
        out += " key ";
        out += keyName(e.key);
        out += e.down ? " down" : " up";
        break;
    case InputEvent::Type::Touch:
        out += " touch " + std::to_string(e.fingerId) + " ";
        out += nameOf(kPhaseNames, size_t(e.phase));
        appendFloat(out, e.position.x);
        appendFloat(out, e.position.y);
        break;
    case InputEvent::Type::Text:
        // Empty text would leave the line one word short and parseInputEvent would refuse it;
        // InputModule::inject drops such events before they get this far.
        out += " text " + escape(e.text);
        break;
    case InputEvent::Type::Axis:
        out += " axis " + escape(e.text);
        appendFloat(out, e.value);
        break;
    case InputEvent::Type::Accel:
        out += " accel";
        appendFloat(out, e.vector.x);
        appendFloat(out, e.vector.y);
        appendFloat(out, e.vector.z);
        break;
    case InputEvent::Type::PadConnected:
        out += e.down ? " pad connected" : " pad disconnected";
        break;
    case InputEvent::Type::PadButton:
        out += " pad button ";
        out += gamepadButtonName(e.button);
        out += e.down ? " down" : " up";
        break;
    case InputEvent::Type::WindowSize:
        out += " window";
        appendFloat(out, e.position.x);
        appendFloat(out, e.position.y);
        break;
    case InputEvent::Type::PadAxis:
        out += " pad axis ";
        out += gamepadAxisName(e.padAxis);
        appendFloat(out, e.value);
        break;
    }
    return out;
}

// Checks from left to right and stops at the first problem. error is written only on failure, so
// test the returned optional and not the string.
std::optional<ParsedInputEvent> parseInputEvent(std::string_view line, std::string& error) {
    // Sets the message and returns the empty result, so each check below can fail in one
    // statement.
    auto fail = [&error](std::string why) {
        error = std::move(why);
        return std::optional<ParsedInputEvent>();
    };
    auto w = splitWords(line);
    if (w.size() < 2) return fail("expected '<frame> <event> ...'");
    ParsedInputEvent p;
    // The end pointer must reach the end of the word, so "12a" is refused, and an unsigned parse
    // takes no minus sign.
    auto fr = std::from_chars(w[0].data(), w[0].data() + w[0].size(), p.frame);
    if (fr.ec != std::errc() || fr.ptr != w[0].data() + w[0].size() || p.frame == 0)
        return fail("the frame number " + shown(w[0]) + " is not a whole number >= 1");
    const std::string_view kind = w[1];
    // n counts all words, with the frame and the event name, hence the 2 taken off in the message:
    // "5 key W" reports that 'key' takes 2 values, found 1. It must pass before w[2] and later
    // words are read.
    auto need = [&](size_t n) {
        if (w.size() == n) return true;
        error = shown(kind) + " takes " + std::to_string(n - 2) + " values, found " + std::to_string(w.size() - 2);
        return false;
    };
    // A reference into p, so assigning e fills in the result returned at the end.
    InputEvent& e = p.event;
    if (kind == "key") {
        if (!need(4)) return std::nullopt;
        auto k = keyFromName(w[2]);
        if (!k || *k == Key::Unknown) return fail("unknown key " + shown(w[2]));
        if (!readUpDown(w[3], e.down)) return fail("expected down or up, found " + shown(w[3]));
        // e.down serves as scratch space here: it is passed by value before the new event replaces
        // e.
        e = InputEvent::keyEvent(*k, e.down);
    } else if (kind == "touch") {
        if (!need(6)) return std::nullopt;
        int finger = -1;
        auto r = std::from_chars(w[2].data(), w[2].data() + w[2].size(), finger);
        // Ids start at 0, the mouse, so a negative one is refused along with trailing characters.
        if (r.ec != std::errc() || r.ptr != w[2].data() + w[2].size() || finger < 0)
            return fail("bad finger id " + shown(w[2]));
        auto phase = fromName<TouchPhase>(kPhaseNames, w[3]);
        if (!phase) return fail("unknown touch phase " + shown(w[3]));
        Vec2 pos;
        if (!readFloat(w[4], pos.x) || !readFloat(w[5], pos.y)) return fail("bad touch position");
        e = InputEvent::touchEvent(finger, *phase, pos);
    } else if (kind == "text") {
        if (!need(3)) return std::nullopt;
        auto t = unescape(w[2]);
        if (!t) return fail("bad escape in text");
        e = InputEvent::textEvent(std::move(*t));
    } else if (kind == "axis") {
        if (!need(4)) return std::nullopt;
        auto name = unescape(w[2]);
        float v = 0;
        if (!name || name->empty()) return fail("bad axis name");
        // The range is not checked here; InputState::setAxis clamps to -1..1 when the event is
        // applied.
        if (!readFloat(w[3], v)) return fail("bad axis value " + shown(w[3]));
        e = InputEvent::axisEvent(std::move(*name), v);
    } else if (kind == "accel") {
        if (!need(5)) return std::nullopt;
        Vec3 g;
        if (!readFloat(w[2], g.x) || !readFloat(w[3], g.y) || !readFloat(w[4], g.z))
            return fail("bad acceleration");
        e = InputEvent::accelEvent(g);
    } else if (kind == "window") {
        if (!need(4)) return std::nullopt;
        Vec2 size;
        // Zero or negative sizes are refused, matching InputState::apply, which ignores them.
        if (!readFloat(w[2], size.x) || !readFloat(w[3], size.y) || size.x <= 0 || size.y <= 0)
            return fail("bad window size");
        e = InputEvent::windowSizeEvent(size);
    } else if (kind == "pad") {
        // The third word selects the form, and the forms differ in length, so its presence is
        // checked first and the exact count in each branch.
        if (w.size() < 3) return fail("'pad' needs connected, disconnected, button or axis");
        if (w[2] == "connected" || w[2] == "disconnected") {
            if (!need(3)) return std::nullopt;
            e = InputEvent::padConnectedEvent(w[2] == "connected");
        } else if (w[2] == "button") {
            if (!need(5)) return std::nullopt;
            auto b = gamepadButtonFromName(w[3]);
            bool down = false;
            if (!b) return fail("unknown pad button " + shown(w[3]));
            if (!readUpDown(w[4], down)) return fail("expected down or up, found " + shown(w[4]));
            e = InputEvent::padButtonEvent(*b, down);
        } else if (w[2] == "axis") {
            if (!need(5)) return std::nullopt;
            auto a = gamepadAxisFromName(w[3]);
            float v = 0;
            if (!a) return fail("unknown pad axis " + shown(w[3]));
            if (!readFloat(w[4], v)) return fail("bad pad axis value " + shown(w[4]));
            e = InputEvent::padAxisEvent(*a, v);
        } else {
            return fail("unknown pad event " + shown(w[2]));
        }
    } else {
        return fail("unknown event " + shown(kind));
    }
    return p;
}

}  // namespace engine

/*
 * Turns the command line into an Options value, or into one error message for the user. A single
 * pass over the arguments matches each option by its exact name, and those that take a value fetch
 * the next argument through a shared lambda that also moves the loop index on. Numbers go through
 * two strict converters and are then range-checked, and the first problem ends the parse with an
 * empty result. The check on options that exclude each other waits until the whole line has been
 * read.
 */
#include "app/Options.h"

#include <charconv>
#include <cmath>

namespace app {
namespace {

// Accepts a value only if the conversion succeeds and uses up the whole string: "12x" stops at the
// x and fails, as do an empty string, a leading space or plus sign, and a number too big for int.
bool toInt(const std::string& s, int& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}

// Plain decimal only: no hex ("0x10"), no "inf" or "nan", nothing left over.
bool toDouble(const std::string& s, double& out) {
    // The general format takes "2.5" and also "1e3", which gives 1000. It reads only the 0 of
    // "0x10", so the end check refuses that, while "inf" and "nan" do convert and are caught by
    // isfinite.
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out, std::chars_format::general);
    return ec == std::errc() && p == s.data() + s.size() && std::isfinite(out);
}

}  // namespace

// The ranges and names in this text are written out by hand and not shared with parseOptions, so a
// change to either has to be made in both.
std::string usage() {
    return "usage: tarmac [options]\n"
           "  --headless          run without a window, sound or GL at fixed 1/60 s frames\n"
           "  --scene N           start in scene N (0 intro, 1 menu, 2 MOUNTAIN CITY, 3 HILL TOWN, 4 LOOP TOWN,\n"
           "                      5 RACE TRACK; default 0)\n"
           "  --seconds S         stop after S seconds of game time\n"
           "  --data-dir DIR      keep the save and screenshots in DIR\n"
           "                      (default $XDG_DATA_HOME/tarmac or ~/.local/share/tarmac)\n"
           "  --fps N             frame rate (headless: frames per game second)\n"
           "  --quality N         graphics quality 0 (fastest) to 5 (finest) for this run\n"
           "  --hour H            start the day-and-night clock at hour H (above 0, below 24)\n"
           "  --capture FILE.png  save the window to FILE.png after --seconds and exit\n"
           "  --testbed NAME      run an engine testbed scene\n"
           "  --record FILE       record every input event with its frame number\n"
           "  --replay FILE       replay a recorded input file\n"
           "  --perf-overlay      start with the performance overlay shown (F3 shows and hides it)\n"
           "  --dump-prefs        print every stored key with its type and value, sorted, and exit\n"
           "  --help              show this text\n";
}

// The arguments must come without the program name, since element 0 is already read as an option.
// The error text is written only on failure and is otherwise left as the caller passed it. When an
// option is repeated the last one wins: "--fps 30 --fps 60" leaves 60.
std::optional<Options> parseOptions(const std::vector<std::string>& args, std::string& error) {
    Options o;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& out) -> bool {
            // The bounds test comes first so that the next element is read only if it exists.
            // Anything starting with two dashes counts as the next option, so "--record
            // --headless" reports that --record needs a value. A single dash passes, which lets
            // "--seconds -5" reach its own range message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = a + " needs a value";
                return false;
            }
            // Moving the captured index on makes the loop skip the value. The reference a still
            // names the option itself, because it is bound to that element and not to the index.
            out = args[++i];
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--dump-prefs") {
            o.dumpPrefs = true;
        } else if (a == "--perf-overlay") {
            o.perfOverlay = true;
        } else if (a == "--help" || a == "-h") {
            // Parsing goes on after this, so a bad option later on the line still gives an error
            // instead of the help.
            o.help = true;
        } else if (a == "--scene") {
            if (!value(v)) return std::nullopt;
            // The number is written straight into the result even if it is then refused, which
            // does no harm because the result is dropped on failure. Only negative numbers are
            // turned away here; there is no upper limit.
            if (!toInt(v, o.scene) || o.scene < 0) {
                error = "--scene needs a scene index 0 or above, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--seconds") {
            if (!value(v)) return std::nullopt;
            if (!toDouble(v, o.seconds) || o.seconds < 0) {
                error = "--seconds needs a number of seconds 0 or above, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--fps") {
            if (!value(v)) return std::nullopt;
            if (!toInt(v, o.fps) || o.fps < 1 || o.fps > 1000) {
                error = "--fps needs a frame rate from 1 to 1000, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--quality") {
            if (!value(v)) return std::nullopt;
            if (!toInt(v, o.quality) || o.quality < 0 || o.quality > 5) {
                error = "--quality needs a level from 0 to 5, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--hour") {
            if (!value(v)) return std::nullopt;
            // The stored clock reads 0 as "never set", so midnight itself is out.
            if (!toDouble(v, o.hour) || o.hour <= 0.0 || o.hour >= 24.0) {
                error = "--hour needs an hour above 0 and below 24, not '" + v + "'";
                return std::nullopt;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return std::nullopt;
            // An empty name would quietly mean the real save folder.
            if (o.dataDir.empty()) {
                error = "--data-dir needs a folder name, not an empty one";
                return std::nullopt;
            }
        } else if (a == "--capture") {
            if (!value(o.capture)) return std::nullopt;
        } else if (a == "--testbed") {
            if (!value(o.testbed)) return std::nullopt;
        } else if (a == "--record") {
            if (!value(o.record)) return std::nullopt;
        } else if (a == "--replay") {
            if (!value(o.replay)) return std::nullopt;
        } else {
            error = "unknown option '" + a + "'";
            return std::nullopt;
        }
    }
    // Tested after the loop so that the order of the two options does not matter. An empty file
    // name counts as not given.
    if (!o.record.empty() && !o.replay.empty()) {
        error = "--record and --replay cannot be used together";
        return std::nullopt;
    }
    return o;
}

}  // namespace app

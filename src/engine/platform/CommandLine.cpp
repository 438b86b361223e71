/*
 * Turns the argument list into a CommandLine or a single error message, and holds the help text.
 * ParseCommandLine walks the list once, with options that need a value taking the following
 * argument, and stops at the first bad one. Number parsing is strict, so trailing characters are
 * an error. The usage text and the chain of option names are separate, so a new option has to be
 * added to both.
 */
#include "engine/platform/CommandLine.h"

#include <charconv>
#include <cmath>

namespace eng {

namespace {
// Succeeds only if the whole string was used: "12x" stops at the x and fails, as do an empty
// string and a number too large for T. For an unsigned T a minus sign fails as well.
template <class T>
bool ParseNumber(const std::string& s, T& out) {
    auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
    return ec == std::errc() && p == s.data() + s.size();
}
bool ParseSeconds(const std::string& s, double& out) {
    try {
        size_t used = 0;
        // stod throws on text that is no number or is out of range, which the catch turns into
        // false. It accepts "inf" and "nan", hence the isfinite test, and it stops early on
        // "1.5s", where used is 3 of 4.
        out = std::stod(s, &used);
        return used == s.size() && std::isfinite(out) && out >= 0;
    } catch (...) {
        return false;
    }
}
}  // namespace

std::string CommandLineUsage(std::string_view program) {
    return "usage: " + std::string(program) + " [options]\n"
           "  --headless             run without a window or sound\n"
           "  --frames N             quit after N frames\n"
           "  --seconds S            quit after S seconds of game time\n"
           "  --data-dir DIR         folder for saves and settings\n"
           "  --device-id ID         use this device identifier\n"
           "  --seed N               seed of the random generator\n"
           "  --input-script FILE    play scripted input (one \"FRAME ACTION ARGS\" per line)\n"
           "  --screenshot FRAME:PATH  save a PNG of that frame (window only; repeatable)\n"
           "  --assets DIR           folder of the game's data\n"
           "  --log-level LEVEL      debug, info, warn, error or off\n"
           "  --show-fps             draw the frame counter and frame rate\n"
           "  --remote-config URL    fetch the remote configuration from this http(s) address\n"
           "  --store-scenario FILE  make the local store answer as this scenario file says\n"
           "  --help                 this text\n";
}

std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error) {
    CommandLine cl;
    // The error pointer may be null when the caller does not want the message.
    auto fail = [&](const std::string& why) -> std::optional<CommandLine> {
        if (error) *error = why;
        return std::nullopt;
    };
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Moves i past the value so that the loop does not read it as an option. The value is
        // taken whatever it looks like, so the -5 of "--frames -5" reaches the range check below.
        auto value = [&](std::string& out) -> bool {
            if (i + 1 >= args.size()) return false;
            out = args[++i];
            return true;
        };
        std::string v;
        // Parsing goes on after --help, so a bad option behind it still fails.
        if (a == "--headless") cl.headless = true;
        else if (a == "--show-fps") cl.showStats = true;
        else if (a == "--help" || a == "-h") cl.help = true;
        else if (a == "--frames") {
            // Zero is accepted; negative counts are refused, which leaves the default -1 to mean
            // that no limit was given.
            if (!value(v) || !ParseNumber(v, cl.frames) || cl.frames < 0)
                return fail("--frames needs a whole number of frames");
        } else if (a == "--seconds") {
            if (!value(v) || !ParseSeconds(v, cl.seconds)) return fail("--seconds needs a number of seconds");
        } else if (a == "--data-dir") {
            if (!value(cl.dataDir) || cl.dataDir.empty()) return fail("--data-dir needs a folder");
        } else if (a == "--device-id") {
            if (!value(cl.deviceId) || cl.deviceId.empty()) return fail("--device-id needs an identifier");
        } else if (a == "--seed") {
            // Parsed apart from cl.seed, which stays empty without the option, so a seed of 0
            // differs from no seed.
            uint64_t s = 0;
            if (!value(v) || !ParseNumber(v, s)) return fail("--seed needs a whole number");
            cl.seed = s;
        } else if (a == "--input-script") {
            if (!value(cl.inputScript) || cl.inputScript.empty()) return fail("--input-script needs a file");
        } else if (a == "--screenshot") {
            if (!value(v)) return fail("--screenshot needs FRAME:PATH");
            // Only the first colon splits, so the path may contain more: "120:a:b.png" is frame
            // 120 and path "a:b.png". An empty path is refused, and an empty frame fails in
            // ParseNumber.
            auto colon = v.find(':');
            uint64_t frame = 0;
            if (colon == std::string::npos || colon + 1 >= v.size() || !ParseNumber(v.substr(0, colon), frame) ||
                frame == 0)
                return fail("--screenshot needs FRAME:PATH with a frame from 1");
            // Appended, so the option can be repeated; for the other options with a value the last
            // one given wins.
            cl.screenshots.emplace_back(frame, v.substr(colon + 1));
        } else if (a == "--assets") {
            if (!value(cl.assetsDir) || cl.assetsDir.empty()) return fail("--assets needs a folder");
        } else if (a == "--remote-config") {
            // rfind from position 0 can match only at the start, so this is a prefix test. It is
            // case-sensitive and does not look at the rest of the address.
            if (!value(cl.remoteConfigUrl) || (cl.remoteConfigUrl.rfind("http://", 0) != 0 &&
                                               cl.remoteConfigUrl.rfind("https://", 0) != 0))
                return fail("--remote-config needs an http:// or https:// address");
        } else if (a == "--store-scenario") {
            if (!value(cl.storeScenario) || cl.storeScenario.empty()) return fail("--store-scenario needs a file");
        } else if (a == "--log-level") {
            if (!value(cl.logLevel)) return fail("--log-level needs a level");
            if (cl.logLevel != "debug" && cl.logLevel != "info" && cl.logLevel != "warn" && cl.logLevel != "error" &&
                cl.logLevel != "off")
                return fail("--log-level takes debug, info, warn, error or off");
        } else {
            return fail("unknown option \"" + a + "\"");
        }
    }
    // Checked after the loop so that the order of the two options does not matter.
    if (cl.headless && !cl.screenshots.empty())
        return fail("--screenshot needs a window; it cannot be used with --headless");
    return cl;
}

}  // namespace eng

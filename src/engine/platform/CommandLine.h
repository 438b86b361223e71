#pragma once
// The game's command-line options.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

struct CommandLine {
    bool headless = false;
    int64_t frames = -1;
    double seconds = -1;
    std::string dataDir;
    std::string deviceId;
    std::optional<uint64_t> seed;
    std::string inputScript;
    std::vector<std::pair<uint64_t, std::string>> screenshots;
    std::string assetsDir;
    std::string logLevel = "info";
    std::string remoteConfigUrl;  // empty: the build setting
    std::string storeScenario;    // empty: store_scenario.json in the data folder
    bool showStats = false;
    bool help = false;
};

// Parses argv (without the program name). On a bad option: nullopt and a message in error.
std::optional<CommandLine> ParseCommandLine(const std::vector<std::string>& args, std::string* error);
std::string CommandLineUsage(std::string_view program);

}  // namespace eng

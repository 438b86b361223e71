// kiclash-balance: plays the balance run and writes its win-rate matrix.
//
//   kiclash-balance [--fights N] [--level L] [--ai-row ID] [--seed S] [--fight K] [--seconds T] [-j JOBS]
//                   [--only a,b,c] [--arena Map/Name] [--assets DIR] [--out DIR] [--fights-csv PATH]
//
// Writes DIR/winrates_level<L>.csv and DIR/winrates_level<L>.png and prints every fighter's
// overall win rate; --fights-csv also lists every fight (for comparing two runs). Exits 1 when
// a fight could not be set up, did not end with a knock-out within the time limit or had a
// fighter leave the arena, 2 when a fighter's overall rate is outside 40-60%.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "BalanceRun.h"
#include "kiclash/BuildPaths.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: kiclash-balance [--fights N] [--level L] [--ai-row ID] [--seed S] [--fight K] [--seconds T] [-j JOBS]\n"
                 "                       [--only a,b,c] [--arena Map/Name] [--assets DIR] [--out DIR] [--fights-csv PATH]\n");
    return 64;
}

}  // namespace

int main(int argc, char** argv) {
    balance::Options options;
    options.assetsDir = KICLASH_BUILD_ASSETS;
    std::string out = "docs/balance";
    std::string fightsCsv;  // where to list every fight (none: not listed)
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto value = [&]() -> std::string { return argv[++i]; };
        try {
            if (arg == "--fights" && hasValue) options.fightsPerPair = std::stoi(value());
            else if (arg == "--level" && hasValue) options.level = std::stoi(value());
            else if (arg == "--ai-row" && hasValue) options.aiRow = std::stoi(value());
            else if (arg == "--seed" && hasValue) options.seed = std::stoull(value());
            else if (arg == "--fight" && hasValue) options.onlyFight = std::stoi(value());
            else if (arg == "--seconds" && hasValue) options.maxSeconds = std::stod(value());
            else if ((arg == "-j" || arg == "--jobs") && hasValue) options.jobs = std::stoi(value());
            else if (arg == "--arena" && hasValue) options.arena = value();
            else if (arg == "--assets" && hasValue) options.assetsDir = value();
            else if (arg == "--out" && hasValue) out = value();
            else if (arg == "--fights-csv" && hasValue) fightsCsv = value();
            else if (arg == "--only" && hasValue) {
                std::istringstream names(value());
                for (std::string n; std::getline(names, n, ',');)
                    if (!n.empty()) options.only.push_back(n);
            } else return Usage();
        } catch (const std::exception&) {
            return Usage();
        }
    }
    if (options.fightsPerPair < 1 || options.level < 0 || options.maxSeconds <= 0 ||
        options.onlyFight >= options.fightsPerPair)
        return Usage();

    std::vector<balance::Fighter> fighters;
    int aiRow = -1;
    std::string error;
    if (!balance::LoadRoster(options, fighters, aiRow, error)) {
        std::fprintf(stderr, "kiclash-balance: %s\n", error.c_str());
        return 1;
    }
    std::printf("balance run: %zu fighters at power level %d, AI row %d, %d fights per ordered pair, %d jobs\n",
                fighters.size(), options.level, aiRow, options.fightsPerPair, options.jobs);
    std::fflush(stdout);
    int lastPercent = -1;
    balance::Matrix m = balance::RunMatrix(options, fighters, aiRow, [&](int done, int total) {
        const int percent = done * 100 / total;
        if (percent / 10 != lastPercent / 10) {
            std::fprintf(stderr, "  %d%% (%d of %d fights)\n", percent, done, total);
            lastPercent = percent;
        }
    });

    std::filesystem::create_directories(out);
    const std::string base = out + "/winrates_level" + std::to_string(options.level);
    std::ofstream(base + ".csv") << balance::MatrixCsv(m);
    if (!fightsCsv.empty()) std::ofstream(fightsCsv) << balance::FightsCsv(m);
    if (!balance::WriteHeatMap(m, base + ".png", error))
        std::fprintf(stderr, "kiclash-balance: the heat map could not be written: %s\n", error.c_str());

    int outside = 0;
    for (size_t a = 0; a < m.fighters.size(); ++a) {
        const double rate = m.WinRate(a);
        const bool in = rate >= 0.4 && rate <= 0.6;
        outside += in ? 0 : 1;
        std::printf("  %-10s %5.1f%%%s\n", m.fighters[a].name.c_str(), rate * 100, in ? "" : "  <- outside 40-60%");
    }
    std::printf("longest fight %.1f s, %d without a knock-out; written %s.csv and .png\n", m.longestSeconds,
                m.unfinished, base.c_str());
    for (const std::string& e : m.errors) std::fprintf(stderr, "  %s\n", e.c_str());
    if (!m.errors.empty() || m.unfinished > 0) return 1;
    return outside ? 2 : 0;
}

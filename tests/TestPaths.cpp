#include "TestPaths.h"

#include "framework/GameTheme.h"
#include "kiclash/BuildPaths.h"

namespace {
// Every test engine draws in the game's look, as the game's own engine does.
[[maybe_unused]] const bool kGameTheme = (framework::InstallGameTheme(), true);
}  // namespace

namespace testing_support {
std::string AssetsDir() { return KICLASH_BUILD_ASSETS; }
std::string TestsDir() { return KICLASH_TESTS_DIR; }
std::string BinaryDir() { return KICLASH_BINARY_DIR; }
}  // namespace testing_support

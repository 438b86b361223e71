#include "TestPaths.h"

#include "kiclash/BuildPaths.h"

namespace testing_support {
std::string AssetsDir() { return KICLASH_BUILD_ASSETS; }
std::string TestsDir() { return KICLASH_TESTS_DIR; }
std::string BinaryDir() { return KICLASH_BINARY_DIR; }
}  // namespace testing_support

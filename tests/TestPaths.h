#pragma once
// Where the tests find the game's data and the build's programs. Defined in one file so that
// the rest of the tests do not depend on the checkout's location.
#include <string>

namespace testing_support {
std::string AssetsDir();        // the build's assets folder: the source tree's data and the packed rigs
std::string TestsDir();         // the source tree's tests/ folder
std::string BinaryDir();        // the build folder (kiclash, tools/...)
}  // namespace testing_support

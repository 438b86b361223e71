/*
 * Keeps one process-wide version record and formats it as text.
 */
#include "framework/AndroidVersion.h"

namespace framework {

AndroidVersionRecord& AndroidVersion::Record() {
    // Built on first use with the desktop defaults; SetRecord overwrites this same object, so
    // references from the getters see the new values.
    static AndroidVersionRecord record;
    return record;
}

std::string AndroidVersion::ALL_VERSION() {
    const auto& r = Record();
    return "BASE_OS: " + r.BASE_OS + "\nCODENAME: " + r.CODENAME + "\nINCREMENTAL: " + r.INCREMENTAL +
           "\nPREVIEW_SDK_INT: " + std::to_string(r.PREVIEW_SDK_INT) + "\nRELEASE: " + r.RELEASE + "\nSDK: " + r.SDK +
           "\nSDK_INT: " + std::to_string(r.SDK_INT) + "\nSECURITY_PATCH: " + r.SECURITY_PATCH;
}

}  // namespace framework

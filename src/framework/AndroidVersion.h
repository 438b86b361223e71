#pragma once
// The operating system's version record, read by the haptics layer. On a desktop the record is
// fixed: BASE_OS "", CODENAME "REL", INCREMENTAL "desktop", PREVIEW_SDK_INT 0, RELEASE "14",
// SDK "34", SDK_INT 34, SECURITY_PATCH "2026-12-01". A phone build sets the real record at start-up.
#include <string>

namespace framework {

struct AndroidVersionRecord {
    std::string BASE_OS;
    std::string CODENAME = "REL";
    std::string INCREMENTAL = "desktop";
    int PREVIEW_SDK_INT = 0;
    std::string RELEASE = "14";
    std::string SDK = "34";
    int SDK_INT = 34;
    std::string SECURITY_PATCH = "2026-12-01";
};

class AndroidVersion {
public:
    static const std::string& BASE_OS() { return Record().BASE_OS; }
    static const std::string& CODENAME() { return Record().CODENAME; }
    static const std::string& INCREMENTAL() { return Record().INCREMENTAL; }
    static int PREVIEW_SDK_INT() { return Record().PREVIEW_SDK_INT; }
    static const std::string& RELEASE() { return Record().RELEASE; }
    static const std::string& SDK() { return Record().SDK; }
    static int SDK_INT() { return Record().SDK_INT; }
    static const std::string& SECURITY_PATCH() { return Record().SECURITY_PATCH; }
    // One "NAME: value" line per property, in the order above, without a final line break.
    static std::string ALL_VERSION();
    static void SetRecord(const AndroidVersionRecord& r) { Record() = r; }

private:
    static AndroidVersionRecord& Record();
};

}  // namespace framework

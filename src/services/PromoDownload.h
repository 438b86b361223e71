#pragma once
// The file downloads of the cross promotion: an HTTP(S) GET written into a temporary file, with a
// size cap, and the stable names of the promotion cache. Downloads run on a worker thread and read
// no engine state.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace services {

// 32-bit FNV-1a over the bytes of `text`: the same value in every run and on every machine.
uint32_t Fnv1a32(std::string_view text);

// Only http and https addresses are fetched.
bool IsFetchableAddress(std::string_view url);

struct FileDownloadResult {
    bool ok = false;
    std::string error;  // for the log
};

// Fetches `url` into `path` (created or replaced). Refused: an address that is not http(s), an
// answer that is not 200, a body larger than `maxBytes` (announced or received), and a body cut
// short of its announced length. On any failure the file is removed. Gives up once `cancel` is set.
FileDownloadResult DownloadFile(const std::string& url, const std::string& path, size_t maxBytes,
                                const std::atomic<bool>& cancel);

}  // namespace services

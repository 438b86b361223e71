/*
 * Streams an HTTP answer straight to disk and decides afterwards whether the file may stay.
 * DownloadFile opens the file and runs a blocking curl transfer, during which the two callbacks
 * write blocks, count bytes and watch the cancel flag through one shared FileTransfer. A callback
 * can only stop the transfer, so it leaves the cause in that struct for DownloadFile to report.
 */
#include "services/PromoDownload.h"

#include <cctype>
#include <cstdio>
#include <filesystem>

#include "services/HttpGet.h"

namespace services {

namespace {

struct FileTransfer {
    std::FILE* file = nullptr;
    size_t received = 0;
    size_t maxBytes = 0;
    bool tooLarge = false;
    bool writeFailed = false;
    const std::atomic<bool>* cancel = nullptr;
};

// Returning fewer bytes than were offered makes curl abort with a write error. The cap is tested
// before writing, so the file never grows past it: with a cap of 100 and 90 received, a block of
// 10 is written and one of 11 is refused.
size_t OnFileBody(char* data, size_t size, size_t count, void* user) {
    auto* t = static_cast<FileTransfer*>(user);
    size_t n = size * count;
    if (t->received + n > t->maxBytes) {
        t->tooLarge = true;
        return 0;  // stops the transfer
    }
    if (std::fwrite(data, 1, n, t->file) != n) {
        t->writeFailed = true;
        return 0;
    }
    t->received += n;
    return n;
}

int OnFileProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    auto* t = static_cast<FileTransfer*>(user);
    return t->cancel && t->cancel->load() ? 1 : 0;
}

// Needs the file closed first, since some platforms will not remove an open one. A path that does
// not exist is no error here, and the error code overload keeps remove from throwing.
FileDownloadResult Refused(const std::string& path, std::string why) {
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return {false, std::move(why)};
}

}  // namespace

uint32_t Fnv1a32(std::string_view text) {
    uint32_t hash = 2166136261u;
    // Bytes are taken as unsigned, so those above 127 are not sign-extended into the hash. The
    // multiplication wraps at 32 bits by design, and an empty text gives the starting value.
    for (unsigned char c : text) {
        hash ^= c;
        hash *= 16777619u;
    }
    return hash;
}

bool IsFetchableAddress(std::string_view url) {
    auto startsWith = [&](std::string_view scheme) {
        if (url.size() <= scheme.size()) return false;
        for (size_t i = 0; i < scheme.size(); ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return startsWith("http://") || startsWith("https://");
}

FileDownloadResult DownloadFile(const std::string& url, const std::string& path, size_t maxBytes,
                                const std::atomic<bool>& cancel) {
    if (!IsFetchableAddress(url)) return Refused(path, "only http and https addresses are fetched");
    FileTransfer t;
    t.maxBytes = maxBytes;
    t.cancel = &cancel;
    t.file = std::fopen(path.c_str(), "wb");
    if (!t.file) return Refused(path, "cannot write " + path);
    CURL* curl = NewHttpGet(url);
    if (!curl) {
        std::fclose(t.file);
        return Refused(path, "the HTTP client could not start");
    }
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 15L);
    // A transfer that stalls for half a minute is given up.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 30L);
    // Refuses at once an answer that announces more than the cap.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(maxBytes));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, OnFileBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &t);
    // Curl leaves the progress callback off by default; without this line a cancel would go
    // unnoticed during the transfer.
    curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, OnFileProgress);
    curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &t);
    CURLcode code = curl_easy_perform(curl);
    long http = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &http);
    curl_off_t announced = -1;
    curl_easy_getinfo(curl, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    curl_easy_cleanup(curl);
    // Closing flushes what stdio still buffers, so a full disk may show up only here.
    bool closed = std::fclose(t.file) == 0;

    // The specific causes come before the general curl code, because a callback that stops the
    // transfer also makes that code an error.
    if (t.tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return Refused(path, "the file is larger than " + std::to_string(maxBytes) + " bytes");
    if (cancel.load()) return Refused(path, "the download was cancelled");
    if (t.writeFailed || !closed) return Refused(path, "cannot write " + path);
    if (code != CURLE_OK) return Refused(path, curl_easy_strerror(code));
    if (http != 200) return Refused(path, "HTTP status " + std::to_string(http));
    // The announced length is -1 when the server gave none, and the comparison is then skipped.
    if (announced >= 0 && curl_off_t(t.received) != announced)
        return Refused(path, "the download stopped at " + std::to_string(t.received) + " of " +
                                 std::to_string(announced) + " bytes");
    return {true, {}};
}

}  // namespace services

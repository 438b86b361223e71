/*
 * Reads, writes, moves and lists files through POSIX calls and std::filesystem, turning most
 * failures into FileError. The helpers at the top own descriptors, repeat interrupted calls and
 * finish partial writes, and the public methods are built on them. A durable write goes through a
 * temporary file, a flush, a rename and a flush of the folder. The leftover cleanup parses the
 * temporary names that this write makes, so the two must change together. Existence checks and the
 * cleanup swallow file-system errors instead of throwing.
 */
#include "engine/core/Files.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <limits>
#include <system_error>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace eng {
namespace {

// An error of 0 leaves out the system text, so the message ends after the quoted path.
std::string Describe(std::string_view message, const std::filesystem::path& path, int error) {
    std::string text(message);
    text += " '";
    text += path.string();
    text += "'";
    if (error != 0) {
        text += ": ";
        text += std::strerror(error);
    }
    return text;
}

// Closes the descriptor on scope exit unless released.
class Fd {
public:
    // Takes ownership of `fd`. A negative value from a failed open is accepted and is never
    // closed.
    explicit Fd(int fd) : mFd(fd) {}
    ~Fd() {
        if (mFd >= 0) ::close(mFd);
    }
    // Two copies would close the same number twice, and by then it could belong to another open
    // file.
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int Get() const { return mFd; }
    // Closes now and reports the error close gives (0 on success).
    int Close() {
        int result = 0;
        if (mFd >= 0 && ::close(mFd) != 0) result = errno;
        // Cleared even when close fails, so neither the destructor nor a second Close touches the
        // number again; a second Close returns 0.
        mFd = -1;
        return result;
    }

private:
    int mFd;
};

// On failure errno is left for the caller to report. O_CLOEXEC keeps the descriptor from leaking
// into programs started with exec, and `mode` matters only together with O_CREAT.
int OpenRetry(const char* path, int flags, mode_t mode = 0) {
    int fd;
    do {
        fd = ::open(path, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void WriteFully(int fd, std::string_view data, const std::filesystem::path& path) {
    std::size_t done = 0;
    // write may take fewer bytes than asked. If it takes 4 of 10, the next round starts at offset
    // 4 with 6 left. Empty data makes no call at all.
    while (done < data.size()) {
        ssize_t n = ::write(fd, data.data() + done, data.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("Cannot write", path, errno);
        }
        done += static_cast<std::size_t>(n);
    }
}

void SyncFd(int fd, const std::filesystem::path& path) {
    while (::fsync(fd) != 0) {
        if (errno == EINTR) continue;
        // Some file systems cannot sync folders; that is not a write failure.
        if (errno == EINVAL || errno == EROFS) return;
        throw FileError("Cannot flush", path, errno);
    }
}

std::filesystem::path ParentOf(const std::filesystem::path& path) {
    std::filesystem::path parent = path.parent_path();
    // A bare name such as "save.dat" has an empty parent, which cannot be opened; "." names the
    // same folder.
    return parent.empty() ? std::filesystem::path(".") : parent;
}

void ThrowIf(const std::error_code& ec, std::string_view message, const std::filesystem::path& path) {
    if (!ec) return;
    // Only these two categories carry errno values here. A code from another one is passed as 0,
    // so that strerror does not describe an unrelated number.
    const bool isErrno = ec.category() == std::system_category() || ec.category() == std::generic_category();
    throw FileError(message, path, isErrno ? ec.value() : 0);
}

}  // namespace

FileError::FileError(std::string_view message, const std::filesystem::path& path, int error)
    : std::runtime_error(Describe(message, path, error)), mPath(path), mError(error) {}

std::string Files::ReadAll(const std::filesystem::path& path) {
    return ReadAll(path, std::numeric_limits<std::size_t>::max());
}

std::string Files::ReadAll(const std::filesystem::path& path, std::size_t maxBytes) {
    Fd fd(OpenRetry(path.c_str(), O_RDONLY));
    if (fd.Get() < 0) throw FileError("Cannot open", path, errno);
    std::string data;
    struct stat info {};
    // The reported size only serves to refuse early and to reserve memory. Pipes, devices and
    // files that report 0 are still read until read returns 0.
    if (::fstat(fd.Get(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) {
        if (static_cast<uint64_t>(info.st_size) > maxBytes) throw FileError("Cannot read", path, EFBIG);
        data.reserve(static_cast<std::size_t>(info.st_size));
    }
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd.Get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR) continue;
            throw FileError("Cannot read", path, errno);
        }
        if (n == 0) break;
        // Catches files that grow or report no size. `data` never exceeds maxBytes, so the
        // subtraction cannot wrap, as an addition could. With a limit of 10 and 8 bytes held, a
        // chunk of 2 passes and one of 3 throws.
        if (static_cast<std::size_t>(n) > maxBytes - data.size()) throw FileError("Cannot read", path, EFBIG);
        data.append(buffer, static_cast<std::size_t>(n));
    }
    return data;
}

void Files::WriteAll(const std::filesystem::path& path, std::string_view data) {
    // O_TRUNC empties the old content at once, so a failure after this leaves the file empty or
    // partial. Use WriteAllDurable where the old content must survive.
    Fd fd(OpenRetry(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666));
    if (fd.Get() < 0) throw FileError("Cannot open for writing", path, errno);
    WriteFully(fd.Get(), data, path);
    // Closed by hand because some file systems report a failed write only at close, and the
    // destructor would drop that error.
    if (int error = fd.Close()) throw FileError("Cannot close", path, error);
}

void Files::WriteAllDurable(const std::filesystem::path& path, std::string_view data) {
    static std::atomic<unsigned> counter{0};
    std::filesystem::path temp = path;
    // For "device_id" this gives a name like "device_id.tmp-1234-0". The process id separates
    // processes, the counter separates calls and threads within one. Staying in the same folder
    // lets rename replace the target in one step.
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));

    Fd fd(OpenRetry(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0666));
    if (fd.Get() < 0) throw FileError("Cannot create", temp, errno);
    try {
        WriteFully(fd.Get(), data, temp);
        // The data must reach the disk before the rename; otherwise a crash could leave the final
        // name pointing at incomplete content.
        SyncFd(fd.Get(), temp);
        if (int error = fd.Close()) throw FileError("Cannot close", temp, error);
        if (::rename(temp.c_str(), path.c_str()) != 0) throw FileError("Cannot replace", path, errno);
    } catch (...) {
        // Does nothing when the descriptor is already closed. The target has not been replaced on
        // this path, so only the temporary file has to go.
        fd.Close();
        ::unlink(temp.c_str());
        throw;
    }
    // Flushing the folder makes the rename itself survive a crash. A failure from here on throws
    // although `path` already holds the new content.
    const std::filesystem::path folder = ParentOf(path);
    Fd dir(OpenRetry(folder.c_str(), O_RDONLY | O_DIRECTORY));
    if (dir.Get() < 0) throw FileError("Cannot open folder", folder, errno);
    SyncFd(dir.Get(), folder);
}

std::size_t Files::RemoveLeftoverTemporaries(const std::filesystem::path& path) {
    const std::string prefix = path.filename().string() + ".tmp-";
    std::error_code ec;
    std::filesystem::directory_iterator it(ParentOf(path), ec);
    if (ec) return 0;
    std::size_t removed = 0;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.rfind(prefix, 0) != 0) continue;
        // "<pid>-<counter>", both decimal.
        const std::string rest = name.substr(prefix.size());
        const auto dash = rest.find('-');
        // "12-3" passes; "-3", "12" and "12-" are not names made by WriteAllDurable and are left
        // alone.
        if (dash == 0 || dash == std::string::npos || dash + 1 == rest.size()) continue;
        if (!std::all_of(rest.begin(), rest.end(), [](char c) { return (c >= '0' && c <= '9') || c == '-'; })) continue;
        long long pid = 0;
        try {
            // stoll throws when the digits don't fit a long long, and such a file is skipped.
            pid = std::stoll(rest.substr(0, dash));
        } catch (const std::exception&) {
            continue;
        }
        // This process writes its files synchronously, so a file under its own id is a leftover of
        // an earlier run that had the same id (containers often do).
        const bool otherRunning = pid != ::getpid() && pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
                                  (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM);
        // Signal 0 sends nothing and only tests whether the process exists; EPERM means it exists
        // under another user. An id of 0 or beyond pid_t is never passed to kill and counts as not
        // running.
        if (otherRunning) continue;
        std::error_code removeError;
        if (std::filesystem::remove(it->path(), removeError)) ++removed;
    }
    return removed;
}

bool Files::Exists(const std::filesystem::path& path) {
    std::error_code ec;
    return std::filesystem::exists(path, ec);
}

void Files::Move(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::rename(from.c_str(), to.c_str()) == 0) return;
    // Saved at once, since building the message below could change errno.
    const int error = errno;
    if (error != EXDEV) throw FileError("Cannot move '" + from.string() + "' to", to, error);
    // The copy is on disk before the source is removed, so an interruption leaves at least one
    // complete file, possibly both. The whole content passes through memory.
    WriteAllDurable(to, ReadAll(from));
    Remove(from);
}

bool Files::Remove(const std::filesystem::path& path) {
    std::error_code ec;
    const bool removed = std::filesystem::remove(path, ec);
    ThrowIf(ec, "Cannot remove", path);
    return removed;
}

void Files::CreateDirectories(const std::filesystem::path& path) {
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    ThrowIf(ec, "Cannot create folder", path);
}

std::vector<std::filesystem::path> Files::ListFiles(const std::filesystem::path& dir) {
    std::error_code ec;
    std::filesystem::directory_iterator it(dir, ec);
    ThrowIf(ec, "Cannot list", dir);
    std::vector<std::filesystem::path> files;
    for (const std::filesystem::directory_iterator end; it != end; it.increment(ec)) {
        // A separate code, so that an entry whose type cannot be read is skipped without hiding or
        // causing a listing error.
        std::error_code typeError;
        if (it->is_regular_file(typeError)) files.push_back(it->path());
    }
    // A failed increment ends the loop as if the folder were finished; this check keeps a partial
    // list from being returned.
    ThrowIf(ec, "Cannot list", dir);
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace eng

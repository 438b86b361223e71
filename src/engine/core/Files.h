#pragma once
// Whole-file reads and writes and small file-system operations. Every
// failure throws FileError, whose message names the path and the system error.
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace eng {

class FileError : public std::runtime_error {
public:
    // `message` should say what failed; the path and strerror(error) are appended.
    FileError(std::string_view message, const std::filesystem::path& path, int error);

    const std::filesystem::path& Path() const { return mPath; }
    // The errno value (0 when the failure was not a system error).
    int Error() const { return mError; }

private:
    std::filesystem::path mPath;
    int mError;
};

class Files {
public:
    Files() = delete;

    static std::string ReadAll(const std::filesystem::path& path);
    // The same, refusing (FileError, EFBIG) a file longer than maxBytes: for files a user names,
    // which may be a device that never ends.
    static std::string ReadAll(const std::filesystem::path& path, std::size_t maxBytes);
    // Replaces the file's content (creating it when missing).
    static void WriteAll(const std::filesystem::path& path, std::string_view data);
    // Crash-safe replace: writes a temporary file in the same folder, flushes
    // it to disk, renames it over `path` and flushes the folder. The target
    // holds either its old or its new content, never a mix.
    static void WriteAllDurable(const std::filesystem::path& path, std::string_view data);

    // Removes the temporary files that interrupted WriteAllDurable calls for `path` left behind
    // ("<path>.tmp-PID-N"), except those of another process that still runs (it may be writing).
    // Returns the number removed; failures to remove are ignored (the next start tries again).
    static std::size_t RemoveLeftoverTemporaries(const std::filesystem::path& path);

    // False also when the state cannot be read.
    static bool Exists(const std::filesystem::path& path);
    // Renames, replacing an existing target (copies across file systems).
    static void Move(const std::filesystem::path& from, const std::filesystem::path& to);
    // Removes a file or an empty folder; returns false when nothing was there.
    static bool Remove(const std::filesystem::path& path);
    static void CreateDirectories(const std::filesystem::path& path);
    // The regular files directly inside `dir`, as full paths sorted by name.
    static std::vector<std::filesystem::path> ListFiles(const std::filesystem::path& dir);
};

}  // namespace eng

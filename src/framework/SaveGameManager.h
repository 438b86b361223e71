#pragma once
// The player's persistent state, split into save modules. Modules belong to the mandatory or the
// optional group; each group is one file in the private data folder, written whole when any of
// its modules changed, with an optional backup rotation.
//
// File format (kept exactly for existing saves): the bytes are UTF-8 JSON
// {"_keys":[module names],"_values":[module records as JSON strings]} in registration order,
// XOR-scrambled with the UTF-8 device identifier. The scramble only obfuscates: nothing secret
// goes into a save.
//
// A player's progress must never be lost, so:
//  - a module's changed flag is cleared only after its group was written; a failed write leaves
//    the flags set, is logged, and the next save retries;
//  - the main file is replaced crash-safely (temporary file, flush, rename); a rotation moves the
//    previous main file to the backup name first; temporary files an interrupted save left are
//    removed when the group loads, never read;
//  - a file that cannot be read as scrambled UTF-8 JSON (damaged, or scrambled with another
//    device identifier) is moved aside as "<name>.bad-<UTC time>-<n>", never overwritten, the
//    newest few kept. Loading takes the first that reads of: the main file, the backup, the
//    set-aside copies (newest first, main before backup); only then does every module start
//    from defaults;
//  - a module whose record in the main file cannot be read takes its record from the backup
//    when the backup's reads, else starts from defaults; such a main file counts as damaged, so
//    the next rotation does not move it over the backup;
//  - an empty container, or one missing a module, is logged;
//  - while the device identifier is a stand-in (the stored one could not be read), files that
//    do not read are left where they are and the group is not written over them;
//  - a run in which saves were attempted and none succeeded says so when the manager goes.
// Main thread only.
#include <cstdint>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Json.h"
#include "framework/ISaveData.h"
#include "framework/Singleton.h"

namespace framework {

// Module name to module, in order of first registration.
using SaveGameDictionary = eng::JsonMap<std::string, ISaveData*>;
// The in-memory form of one save file: module name to record text.
using LoadGameDictionary = eng::JsonMap<std::string, std::string>;

class SaveGameManager : public Singleton<SaveGameManager> {
public:
    using Bytes = std::vector<uint8_t>;

    static constexpr const char* MANDATORY_SAVE_NAME = "mwovjtpamcjaytifnhyqlbprths";
    static constexpr const char* OPTIONAL_SAVE_NAME = "nalgowuthvnapqyewngoapwvz";
    static constexpr const char* kBackupPrefix = "_";
    static constexpr const char* kBadSuffix = ".bad";
    // Set-aside copies kept per file name.
    static constexpr size_t kKeptAsideCopies = 5;

    SaveGameManager() = default;
    ~SaveGameManager();
    SaveGameManager(const SaveGameManager&) = delete;
    SaveGameManager& operator=(const SaveGameManager&) = delete;

    // Puts the module into the group under `name`; a name registered again keeps its place and
    // holds the new module. The module must outlive the manager's use of it.
    void RegisterMandatoryData(const std::string& name, ISaveData* data);
    void RegisterOptionalData(const std::string& name, ISaveData* data);

    // Writes each named group that has a changed module. True when nothing failed.
    bool Save(bool mandatory, bool optional, bool hasBackup);
    // Gives every module of the named groups its record (or "") and, with `notification`, then
    // the all-data-loaded notice.
    void Load(bool mandatory, bool optional, bool notification);
    // Deletes both groups' files and backups and forgets every module.
    void DeleteAll();

    const SaveGameDictionary& MandatoryModules() const { return mMandatory; }
    const SaveGameDictionary& OptionalModules() const { return mOptional; }

    // ---- file operations (names are file names in the save folder) ----
    // Scrambles `data` in place and writes it as `fileName`; with `hasBackup` the previous file
    // is first moved to the backup name. Errors are logged and give false.
    bool SaveToFile(const std::string& fileName, Bytes& data, bool hasBackup);
    // Reads `fileName`, or its backup when it does not exist, unscrambled. False when neither
    // exists or reading failed (logged).
    bool LoadFromFile(const std::string& fileName, Bytes& data, bool hasBackup = true);
    // Deletes the file and its backup.
    bool DeleteSave(const std::string& fileName);

    // XOR with the UTF-8 device identifier, repeating; the same call undoes it.
    static void SimpleEncrypt(std::span<uint8_t> data);
    // The scrambled UTF-8 bytes of the text in Base64, and back ("" for text that is not Base64).
    static std::string StringToEncryptBase64(std::string_view data);
    static std::string EncryptBase64ToString(std::string_view data);

    // The container text of a dictionary, and back (nullopt when the text is not a container).
    static std::string ToContainerText(const LoadGameDictionary& dictionary);
    static std::optional<LoadGameDictionary> ParseContainer(std::string_view text);

private:
    enum class ReadResult { Missing, Ok, Damaged };
    bool SaveGroup(const char* fileName, SaveGameDictionary& modules, bool hasBackup);
    void LoadGroup(const char* fileName, SaveGameDictionary& modules);
    ReadResult ReadContainer(const std::string& fileName, LoadGameDictionary& out);
    // Tries the set-aside copies of a group, newest first; the name of the one loaded, or "".
    std::string LoadSetAside(const std::string& mainName, LoadGameDictionary& out);
    void MoveAside(const std::string& fileName);
    void PruneAside(const std::string& fileName);
    // Gives the module its record; false when the module could not read it (it is left as it was).
    static bool TryRecord(const std::string& name, ISaveData& module, const std::string& text, std::string& why);
    static void StartFromDefaults(const std::string& name, ISaveData& module);

    SaveGameDictionary mMandatory;
    SaveGameDictionary mOptional;
    // Groups whose main file could not be read this run: their next write must not rotate the
    // damaged file over the backup that was loaded instead.
    std::set<std::string> mUnreadableMain;
    // Groups that must not be written this run: files that did not read are present and the
    // device identifier is a stand-in.
    std::set<std::string> mWriteBlocked;
    int mSavesWritten = 0;
    int mSavesFailed = 0;
};

}  // namespace framework

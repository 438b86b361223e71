/*
 * Checks how SaveGameManager stores the records of registered modules in a scrambled container
 * file with a backup, and how it recovers from damage. Fake modules log the calls they get; tests
 * change them, save, then load the files into a fresh manager and compare levels. Load gives out
 * the records first and sends the loaded notice afterwards, while Save depends on the modules'
 * changed flags. The scrambling uses the device identifier, so the last tests restart a whole
 * engine on one folder under different identifiers to see which profile comes back.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "../TestEngine.h"
#include "ExternalTools.h"
#include "engine/core/Device.h"
#include "engine/core/Files.h"
#include "engine/core/Json.h"
#include "engine/core/Log.h"
#include "framework/SaveGameManager.h"
#include "framework/Utility.h"

namespace fs = std::filesystem;
using framework::SaveGameManager;

namespace {

struct FakeRecord {
    // A loaded level of 1 means the module started from defaults, so the tests store other
    // numbers.
    int level = 1;
    std::string note;
};
// The order of the fields here is the order in the written text. The tests look for text that
// starts with level and has note after it.
ENG_JSON_RECORD(FakeRecord, level, note)

// A module that records what the save system does with it.
class FakeModule : public framework::ISaveData {
public:
    // The event list is borrowed and has to outlive the module.
    FakeModule(std::string name, std::vector<std::string>* events) : mName(std::move(name)), mEvents(events) {}

    eng::Json GetData() override { return eng::ToJson(record); }
    bool SetData(const std::string& data) override {
        mEvents->push_back(mName + ".SetData(" + data + ")");
        // Counted before the text is read, so a refused record counts as well.
        ++setDataCalls;
        // Empty text stands for "no record": the module goes back to defaults and reports success.
        if (data.empty()) {
            record = FakeRecord{};
            return true;
        }
        // False tells the manager that the record cannot be read. It then tries the backup's
        // record or calls again with empty text.
        return eng::FromJsonText(data, record);
    }
    void OnAllDataLoaded() override { mEvents->push_back(mName + ".Loaded"); }
    void RegisterSaveData() override { SaveGameManager::I().RegisterMandatoryData(mName, this); }

    void Change(int level, std::string note = "") {
        record.level = level;
        record.note = std::move(note);
        // Without the flag, Save would see nothing to write.
        SetDataChanged(true);
    }

    FakeRecord record;
    int setDataCalls = 0;

private:
    std::string mName;
    std::vector<std::string>* mEvents;
};

// Tests use positions in this list: 0 is ads, 1 tournament, 3 gameiap, 5 SaveGameData and 6
// dailytask. A change of order has to be followed there.
const std::vector<std::string> kGameOrder{"ads",           "tournament",   "tracking", "gameiap",
                                          "remote_config", "SaveGameData", "dailytask"};
const std::string kMain = SaveGameManager::MANDATORY_SAVE_NAME;
const std::string kBackup = std::string("_") + SaveGameManager::MANDATORY_SAVE_NAME;

class SaveTest : public ::testing::Test {
protected:
    testing_support::TestEngine te;
    // Declared before the modules, which hold a pointer to it.
    std::vector<std::string> events;
    using Modules = std::vector<std::unique_ptr<FakeModule>>;
    Modules modules;   // registered with the engine's manager
    Modules reloaded;  // registered with the fresh manager of the last Reload

    // Modules registered in the game's order.
    void RegisterGameModules(SaveGameManager& manager = SaveGameManager::I(), Modules* into = nullptr) {
        Modules& list = into ? *into : modules;
        // This destroys the modules of an earlier call, so a manager that still points at them
        // must not be used afterwards.
        list.clear();
        for (const std::string& name : kGameOrder) {
            list.push_back(std::make_unique<FakeModule>(name, &events));
            manager.RegisterMandatoryData(name, list.back().get());
        }
    }
    static FakeModule& Find(Modules& list, const std::string& name) {
        // Works by position, so the list must have been filled by RegisterGameModules.
        for (size_t i = 0; i < kGameOrder.size(); ++i)
            if (kGameOrder[i] == name) return *list[i];
        throw std::logic_error(name);
    }
    FakeModule& M(const std::string& name) { return Find(modules, name); }
    FakeModule& R(const std::string& name) { return Find(reloaded, name); }
    fs::path File(const std::string& name) const { return fs::path(te.dataDir) / name; }
    bool Exists(const std::string& name) const { return fs::exists(File(name)); }
    std::string Raw(const std::string& name) const { return eng::Files::ReadAll(File(name)); }
    void WriteRaw(const std::string& name, const std::string& bytes) const { eng::Files::WriteAll(File(name), bytes); }
    // The unscrambled container text of a file.
    std::string Plain(const std::string& name) const {
        std::string raw = Raw(name);
        std::vector<uint8_t> bytes(raw.begin(), raw.end());
        // The scrambling is an XOR with the device identifier, so the same call that scrambles
        // also unscrambles, in place.
        SaveGameManager::SimpleEncrypt(bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    // Uses the current identifier, so the manager under test can read files made from this text.
    std::string Scrambled(const std::string& plain) const {
        std::vector<uint8_t> bytes(plain.begin(), plain.end());
        SaveGameManager::SimpleEncrypt(bytes);
        return std::string(bytes.begin(), bytes.end());
    }
    // The set-aside copies of a file, oldest first (the legacy "<name>.bad" is not listed).
    std::vector<std::string> Aside(const std::string& name) const {
        std::vector<std::string> out;
        for (const auto& entry : fs::directory_iterator(te.dataDir)) {
            const std::string file = entry.path().filename().string();
            // A match at position 0 means "starts with". The dash after .bad is what leaves the
            // legacy name out.
            if (file.rfind(name + ".bad-", 0) == 0) out.push_back(file);
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    // Loads the files into a fresh manager with fresh modules; returns the levels in game order.
    std::vector<int> Reload() {
        // A separate manager has nothing in memory, so what it reports must come from the files.
        SaveGameManager fresh;
        RegisterGameModules(fresh, &reloaded);
        // Cleared after registering, so that the list holds just the calls made by Load.
        events.clear();
        fresh.Load(true, true, true);
        std::vector<int> levels;
        for (auto& m : reloaded) levels.push_back(m->record.level);
        return levels;
    }
};

}  // namespace

TEST_F(SaveTest, FirstRunGivesEveryModuleEmptyTextThenTheNotice) {
    RegisterGameModules();
    SaveGameManager::I().Load(true, true, true);
    std::vector<std::string> expected;
    // Two full passes are expected: seven SetData calls with empty text, then seven notices. A
    // module may thus rely on the others having their data when its notice comes.
    for (const auto& n : kGameOrder) expected.push_back(n + ".SetData()");
    for (const auto& n : kGameOrder) expected.push_back(n + ".Loaded");
    EXPECT_EQ(events, expected);
    // Nothing changed: nothing is written.
    EXPECT_TRUE(SaveGameManager::I().Save(true, true, true));
    EXPECT_FALSE(Exists(kMain));
    EXPECT_FALSE(Exists(SaveGameManager::OPTIONAL_SAVE_NAME));
}

TEST_F(SaveTest, ModulesRoundTripInTheGameOrder) {
    RegisterGameModules();
    SaveGameManager::I().Load(true, true, true);
    // Quotes, a backslash and a non-ASCII letter are escaped twice on the way: once in the
    // record's own text, and again when that text becomes a string in the container.
    M("SaveGameData").Change(42, "say \"hi\" \\ back, caf\xc3\xa9");
    M("ads").Change(3);
    ASSERT_TRUE(SaveGameManager::I().Save(true, true, true));
    for (auto& m : modules) EXPECT_FALSE(m->DataChanged());

    std::string plain = Plain(kMain);
    // The values are JSON texts stored as strings, hence the escaped quotes. Finding the text at
    // position 0 makes this a check of the beginning of the file.
    EXPECT_EQ(plain.rfind("{\"_keys\":[\"ads\",\"tournament\",\"tracking\",\"gameiap\",\"remote_config\","
                          "\"SaveGameData\",\"dailytask\"],\"_values\":[\"{\\\"level\\\":3,",
                          0),
              0u)
        << plain;
    // No module was registered in the optional group, so its file is not created.
    EXPECT_FALSE(Exists(SaveGameManager::OPTIONAL_SAVE_NAME));

    EXPECT_EQ(Reload(), (std::vector<int>{3, 1, 1, 1, 1, 42, 1}));
    EXPECT_EQ(R("SaveGameData").record.note, "say \"hi\" \\ back, caf\xc3\xa9");
    // Seven SetData calls and seven notices.
    EXPECT_EQ(events.size(), 14u);
}

TEST_F(SaveTest, ChangedFlagRules) {
    RegisterGameModules();
    SaveGameManager& manager = SaveGameManager::I();
    manager.Load(true, true, true);
    M("tracking").Change(5);
    ASSERT_TRUE(manager.Save(true, true, true));
    M("tracking").Change(6);
    ASSERT_TRUE(manager.Save(true, true, true));
    // After two saves the main file holds level 5 no longer but 6, and the backup holds 5, so an
    // unwanted write or rotation would alter one of them.
    const std::string main = Raw(kMain), backup = Raw(kBackup);

    // No change: no write, the backup untouched.
    ASSERT_TRUE(manager.Save(true, true, true));
    EXPECT_EQ(Raw(kMain), main);
    EXPECT_EQ(Raw(kBackup), backup);

    // Only the optional group asked for, or only the optional group changed: nothing written.
    M("dailytask").Change(9);
    // The first argument asks for the mandatory group. Leaving it out is still a success, but the
    // module's change stays pending.
    ASSERT_TRUE(manager.Save(false, true, true));
    EXPECT_EQ(Raw(kMain), main);
    EXPECT_TRUE(M("dailytask").DataChanged());

    // A module registered after Load gets no SetData and no notice, but is written once changed.
    FakeModule late("late", &events);
    events.clear();
    manager.RegisterMandatoryData("late", &late);
    EXPECT_TRUE(events.empty());
    late.Change(77);
    ASSERT_TRUE(manager.Save(true, false, false));
    EXPECT_FALSE(late.DataChanged());
    // The container is written as a whole, so the save made for "late" also stores the change that
    // dailytask had pending from above.
    EXPECT_FALSE(M("dailytask").DataChanged());
    // The name is followed by the closing bracket, so the late module comes last in the key list.
    EXPECT_NE(Plain(kMain).find("\"late\"],"), std::string::npos);

    // The same name again: one entry, first place, second module.
    FakeModule replacement("ads", &events);
    manager.RegisterMandatoryData("ads", &replacement);
    // The seven game modules and "late" make eight. Registering "ads" again replaces the pointer
    // and adds no entry.
    ASSERT_EQ(manager.MandatoryModules().Size(), 8u);
    EXPECT_EQ(manager.MandatoryModules().Items().front().first, "ads");
    EXPECT_EQ(manager.MandatoryModules().Items().front().second, &replacement);
}

TEST_F(SaveTest, RotationSequences) {
    RegisterGameModules();
    SaveGameManager& manager = SaveGameManager::I();
    M("ads").Change(2);
    ASSERT_TRUE(manager.Save(true, true, true));
    EXPECT_TRUE(Exists(kMain));
    EXPECT_FALSE(Exists(kBackup));  // the first save makes no backup
    const std::string first = Raw(kMain);

    M("ads").Change(3);
    ASSERT_TRUE(manager.Save(true, true, true));
    EXPECT_EQ(Raw(kBackup), first);  // the second leaves the first as backup
    const std::string second = Raw(kMain);

    M("ads").Change(4);
    // The third argument turns rotation on. Without it the main file is replaced and its previous
    // content is not kept, so the backup still holds level 2 and not 3.
    ASSERT_TRUE(manager.Save(true, false, false));  // pause: no rotation
    EXPECT_NE(Raw(kMain), second);
    EXPECT_EQ(Raw(kBackup), first);
    EXPECT_EQ(Reload()[0], 4);

    // No temporary files are left behind.
    for (const auto& entry : fs::directory_iterator(te.dataDir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
}

TEST_F(SaveTest, DamagedFilesFallBackToTheBackupOrToDefaults) {
    const std::string good = Scrambled(R"({"_keys":["ads","dailytask"],"_values":["{\"level\":8}","{\"level\":9}"]})");
    const std::string other = Scrambled(R"({"_keys":["ads"],"_values":["{\"level\":5}"]})");
    struct Case {
        const char* what;
        // No value means the file does not exist, while an empty string means it exists with no
        // content. The two are handled differently: only the second is set aside.
        std::optional<std::string> main, backup;
        std::vector<int> levels;  // ads, dailytask
        bool mainAside, backupAside;
    };
    const std::string truncated = good.substr(0, good.size() / 2);
    std::string foreign = R"({"_keys":["ads"],"_values":["{\"level\":5}"]})";
    // Scrambled in the same way, but with another 17-character identifier, so unscrambling with
    // this device's identifier gives no readable container.
    for (size_t i = 0; i < foreign.size(); ++i) foreign[i] ^= "another-device-id"[i % 17];
    // In the case where the good main wins, the backup has dailytask at 9 and yet 1 is expected. A
    // record that a readable main file simply lacks is not taken from the backup.
    const std::vector<Case> cases{
        {"main missing, backup present", std::nullopt, good, {8, 9}, false, false},
        {"truncated main, good backup", truncated, good, {8, 9}, true, false},
        {"empty main, good backup", "", good, {8, 9}, true, false},
        {"main of another device, good backup", foreign, good, {8, 9}, true, false},
        {"main not a container, good backup", Scrambled("[1,2]"), good, {8, 9}, true, false},
        {"good main wins over backup", other, good, {5, 1}, false, false},
        {"both damaged", truncated, Scrambled("{\"_keys\":"), {1, 1}, true, true},
        {"damaged main, no backup", "\xff\xfe garbage", std::nullopt, {1, 1}, true, false},
        {"neither present", std::nullopt, std::nullopt, {1, 1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Empties the folder, so copies set aside by one case are not counted in the next.
        for (const auto& entry : fs::directory_iterator(te.dataDir)) fs::remove(entry.path());
        if (c.main) WriteRaw(kMain, *c.main);
        if (c.backup) WriteRaw(kBackup, *c.backup);
        WriteRaw(kMain + ".bad", "an older bad copy");  // never overwritten
        eng::LogCapture capture;
        std::vector<int> levels = Reload();
        EXPECT_EQ(levels[0], c.levels[0]);
        // The case lists two levels, for ads and dailytask; the latter is at position 6 in the
        // game's order.
        EXPECT_EQ(levels[6], c.levels[1]);
        // Every module had its SetData, then the notice.
        EXPECT_EQ(events.size(), 14u);
        EXPECT_EQ(Raw(kMain + ".bad"), "an older bad copy");
        const std::vector<std::string> mainAside = Aside(kMain), backupAside = Aside(kBackup);
        ASSERT_EQ(mainAside.size(), c.mainAside ? 1u : 0u);
        ASSERT_EQ(backupAside.size(), c.backupAside ? 1u : 0u);
        if (c.mainAside) {
            // The damaged file is moved rather than copied, and its bytes stay as they were.
            EXPECT_FALSE(Exists(kMain));
            EXPECT_EQ(Raw(mainAside[0]), *c.main);
        }
        if (c.backupAside) {
            EXPECT_EQ(Raw(backupAside[0]), *c.backup);
        }
        // Applies to the two cases where a damaged main file has no usable backup, so that the
        // player's record is lost from view.
        if (c.mainAside && c.levels[0] == 1) {
            EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "cannot be read"));
        }
    }
}

TEST_F(SaveTest, OneBadRecordTakesTheBackupsRecordThroughTwoRuns) {
    WriteRaw(kMain, Scrambled(R"({"_keys":["ads","tournament","dailytask"],)"
                              R"("_values":["{\"level\":4}","not json {","{\"level\":6}"]})"));
    const std::string backup = Scrambled(R"({"_keys":["ads","tournament","dailytask"],)"
                                         R"("_values":["{\"level\":3}","{\"level\":7}","{\"level\":5}"]})");
    WriteRaw(kBackup, backup);
    for (int run = 1; run <= 2; ++run) {
        SCOPED_TRACE(run);
        // A new manager for each run, so the second run knows only what the first one wrote.
        SaveGameManager manager;
        RegisterGameModules(manager);
        eng::LogCapture capture;
        manager.Load(true, true, true);
        // The main file's good records stand; the bad one comes from the backup.
        EXPECT_EQ(M("ads").record.level, run == 1 ? 4 : 10);
        EXPECT_EQ(M("tournament").record.level, 7);
        EXPECT_EQ(M("dailytask").record.level, 6);
        if (run == 1) {
            EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "took its record from the backup"));
        }
        // In run 2 the level is 10 already. The call is still needed, as it sets the flag that
        // makes Save write and rotate.
        M("ads").Change(10);
        ASSERT_TRUE(manager.Save(true, true, true));
        // The damaged main was not rotated over the good backup; the next run's readable one is.
        if (run == 1) {
            EXPECT_EQ(Raw(kBackup), backup);
        } else {
            // The comma tells the files apart. A saved record has note after the level, while the
            // backup prepared above ends right after the 7, so this text can only come from a
            // rotated main file.
            EXPECT_NE(Plain(kBackup).find("{\\\"level\\\":7,"), std::string::npos);
        }
    }
}

TEST_F(SaveTest, DamagedMainIsNeverRotatedOverTheGoodBackup) {
    const std::string good = Scrambled(R"({"_keys":["ads"],"_values":["{\"level\":8}"]})");
    WriteRaw(kMain, "\x01\x02\x03");
    WriteRaw(kBackup, good);
    RegisterGameModules();
    SaveGameManager& manager = SaveGameManager::I();
    manager.Load(true, true, true);
    // The level comes from the backup, as the three bytes in the main file are no container.
    ASSERT_EQ(M("ads").record.level, 8);

    M("ads").Change(9);
    ASSERT_TRUE(manager.Save(true, true, true));
    EXPECT_EQ(Raw(kBackup), good);  // the damaged main replaced, the backup kept
    M("ads").Change(10);
    ASSERT_TRUE(manager.Save(true, true, true));  // a readable main rotates again as usual
    // The second save moved the main file holding 9 into the backup and wrote 10 as the new main.
    EXPECT_NE(Plain(kBackup).find("{\\\"level\\\":9"), std::string::npos);
    EXPECT_EQ(Reload()[0], 10);
}

TEST_F(SaveTest, UnreadableModuleRecordStartsFromDefaults) {
    WriteRaw(kMain, Scrambled(R"({"_keys":["ads","tournament","dailytask"],)"
                              R"("_values":["{\"level\":4}","not json {","{\"level\":\"high\"}"]})"));
    eng::LogCapture capture;
    // There is no backup here. One record is good, one is not JSON, and one is JSON with text
    // where a number belongs. The bad two must not affect the good one.
    std::vector<int> levels = Reload();
    EXPECT_EQ(levels[0], 4);
    EXPECT_EQ(levels[1], 1);
    EXPECT_EQ(levels[6], 1);
    EXPECT_EQ(R("tournament").setDataCalls, 2);  // the record, then ""
    EXPECT_EQ(R("dailytask").setDataCalls, 2);
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "'tournament' cannot read its record"));
    // The load went on past both bad records and still sent the notice to the last module.
    EXPECT_EQ(events.back(), "dailytask.Loaded");

    // A module that throws is treated the same way.
    struct Throwing : FakeModule {
        using FakeModule::FakeModule;
        bool SetData(const std::string& data) override {
            // Throws before the base class counts the call, so only the second call, with empty
            // text, shows up in setDataCalls.
            if (!data.empty()) throw std::runtime_error("record from the future");
            return FakeModule::SetData(data);
        }
    };
    SaveGameManager manager;
    Throwing thrower("ads", &events);
    manager.RegisterMandatoryData("ads", &thrower);
    // Reads the same main file again: a bad record inside a readable container does not cause the
    // file to be set aside.
    manager.Load(true, false, false);
    EXPECT_EQ(thrower.setDataCalls, 1);
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "record from the future"));
}

TEST_F(SaveTest, TemporaryFilesOfAnInterruptedSaveAreRemovedNeverLoaded) {
    // Level 99 appears in no other file, so it would show at once if a leftover were loaded.
    const std::string newer = Scrambled(R"({"_keys":["ads"],"_values":["{\"level\":99}"]})");
    // The number after .tmp- is a process id. The first belongs to no running process and the
    // second is this test's own, and both files are expected to go.
    const std::string leftovers[] = {kMain + ".tmp-2147483647-0", kBackup + ".tmp-" + std::to_string(::getpid()) + "-3"};
    for (const std::string& f : leftovers) WriteRaw(f, newer);
    WriteRaw(kMain + ".tmp-1-0", newer);   // a process that still runs may be writing it
    // Has the same kind of ending but does not begin with a save file's name, so it has to stay.
    WriteRaw("notes.tmp-2147483647-0", "someone else's");
    eng::LogCapture capture;
    EXPECT_EQ(Reload()[0], 1);
    for (const std::string& f : leftovers) EXPECT_FALSE(Exists(f)) << f;
    EXPECT_TRUE(Exists(kMain + ".tmp-1-0"));
    EXPECT_TRUE(Exists("notes.tmp-2147483647-0"));
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Warn, "interrupted save"));
}

TEST_F(SaveTest, ContainerEdgeCases) {
    // "_values" shorter than "_keys": the names without a value load as if absent; a repeated
    // name keeps its last text; a name no module registered is ignored and not written back.
    WriteRaw(kMain, Scrambled(R"({"_keys":["ads","ads","stranger","tracking"],)"
                              R"("_values":["{\"level\":2}","{\"level\":3}","{\"level\":4}"]})"));
    std::vector<int> levels;
    {
        eng::LogCapture capture;
        levels = Reload();
        // A module the file lacks is logged.
        EXPECT_TRUE(capture.Contains(eng::Log::Level::Warn, "no record of module 'dailytask'"));
    }
    // The names pair with the values by position: ads gets 2 and then 3, stranger gets 4, and
    // nothing is left for tracking, which therefore starts from defaults.
    EXPECT_EQ(levels[0], 3);
    EXPECT_EQ(levels[2], 1);
    EXPECT_EQ(events[2], "tracking.SetData()");
    {
        // An empty container is readable, so it causes a warning and not an error.
        WriteRaw(kMain, Scrambled(R"({"_keys":[],"_values":[]})"));
        eng::LogCapture capture;
        Reload();
        EXPECT_TRUE(capture.Contains(eng::Log::Level::Warn, "holds no records"));
    }
    WriteRaw(kMain, Scrambled(R"({"_keys":["ads","ads","stranger","tracking"],)"
                              R"("_values":["{\"level\":2}","{\"level\":3}","{\"level\":4}"]})"));

    SaveGameManager manager;
    RegisterGameModules(manager);
    manager.Load(true, true, false);
    M("ads").Change(5);
    ASSERT_TRUE(manager.Save(true, true, true));
    // Save writes the registered modules only, so the unknown name disappears with the first
    // write.
    EXPECT_EQ(Plain(kMain).find("stranger"), std::string::npos);

    // A missing "_values" list is read as an empty container. A value that is not text, or a top
    // level that is not an object, makes the whole text unreadable.
    auto parsed = SaveGameManager::ParseContainer(R"({"_keys":["a"]})");
    ASSERT_TRUE(parsed);
    EXPECT_TRUE(parsed->Empty());
    EXPECT_FALSE(SaveGameManager::ParseContainer(R"({"_keys":["a"],"_values":[7]})"));
    EXPECT_FALSE(SaveGameManager::ParseContainer("\"text\""));
}

namespace {
// Makes a folder unwritable: by its mode, or (for root, who ignores modes) by putting a plain
// file in its place.
class Unwritable {
public:
    explicit Unwritable(fs::path dir) : mDir(std::move(dir)), mAside(mDir.string() + ".aside") {
        if (::geteuid() != 0) {
            // Reading and entering stay allowed, so only writes fail.
            fs::permissions(mDir, fs::perms::owner_read | fs::perms::owner_exec);
        } else {
            fs::rename(mDir, mAside);
            // With a plain file at the folder's path, nothing below that path can be opened or
            // created, even by root.
            eng::Files::WriteAll(mDir, "not a folder");
        }
    }
    ~Unwritable() {
        if (::geteuid() != 0) {
            fs::permissions(mDir, fs::perms::owner_all);
        } else {
            // The plain file has to go first, as a folder cannot be renamed onto a file.
            fs::remove(mDir);
            fs::rename(mAside, mDir);
        }
    }

private:
    // Must stay declared before mAside, whose initial value is made from it.
    fs::path mDir;
    fs::path mAside;
};
}  // namespace

TEST_F(SaveTest, FailedWriteKeepsTheChangesForTheNextSave) {
    RegisterGameModules();
    SaveGameManager& manager = SaveGameManager::I();
    M("gameiap").Change(2);
    ASSERT_TRUE(manager.Save(true, true, true));
    M("gameiap").Change(3);
    {
        // The inner block ends the lock before Reload and the retry, which need the folder back.
        Unwritable lock(te.dataDir);
        eng::LogCapture capture;
        EXPECT_FALSE(manager.Save(true, true, true));
        EXPECT_FALSE(manager.Save(true, false, false));
        // The flag is cleared only by a successful write. Otherwise the change would be lost
        // without notice.
        EXPECT_TRUE(M("gameiap").DataChanged());
        EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "stay pending"));
    }
    // The file from the first save is untouched by the two failures, so it still gives 2.
    EXPECT_EQ(Reload()[3], 2);
    // No new Change call is made: the flag left set by the failed saves is enough to write level
    // 3.
    ASSERT_TRUE(manager.Save(true, true, true));  // the retry
    EXPECT_FALSE(M("gameiap").DataChanged());
    EXPECT_EQ(Reload()[3], 3);
}

TEST_F(SaveTest, ScrambleAndTextForms) {
    std::vector<uint8_t> data(100);
    for (size_t i = 0; i < data.size(); ++i) data[i] = uint8_t(i * 7);
    std::vector<uint8_t> copy = data;
    SaveGameManager::SimpleEncrypt(copy);
    EXPECT_NE(copy, data);
    // The key repeats: with a 32-character identifier, byte 32 uses key byte 0.
    const std::string id = framework::Utility::GetUDID();
    ASSERT_EQ(id.size(), 32u);
    // The XOR of scrambled and clear byte gives the key byte used. Position 32 wraps to 0 and
    // position 33 to 1.
    EXPECT_EQ(copy[32] ^ data[32], uint8_t(id[0]));
    EXPECT_EQ(copy[33] ^ data[33], uint8_t(id[1]));
    SaveGameManager::SimpleEncrypt(copy);
    EXPECT_EQ(copy, data);

    const std::string text = "gold \"x\" \xe2\x82\xac";
    EXPECT_EQ(SaveGameManager::EncryptBase64ToString(SaveGameManager::StringToEncryptBase64(text)), text);
    eng::LogCapture capture;
    EXPECT_EQ(SaveGameManager::EncryptBase64ToString("not base64!"), "");
    // Bad base64 gives an empty string and exactly one logged error, with no exception.
    EXPECT_EQ(capture.Count(eng::Log::Level::Error), 1u);

    // DeleteAll removes the files and forgets the modules.
    RegisterGameModules();
    M("ads").Change(1);
    SaveGameManager::I().Save(true, true, true);
    M("ads").Change(2);
    // The second save creates the backup, so DeleteAll has both files to remove.
    SaveGameManager::I().Save(true, true, true);
    SaveGameManager::I().DeleteAll();
    EXPECT_FALSE(Exists(kMain));
    EXPECT_FALSE(Exists(kBackup));
    EXPECT_TRUE(SaveGameManager::I().MandatoryModules().Empty());
}

TEST_F(SaveTest, IndependentDecoderReadsTheSaveFile) {
    if (!testing_support::HasProgram("python3")) GTEST_SKIP() << "python3 is not installed";
    RegisterGameModules();
    M("SaveGameData").Change(12, "quote \" and caf\xc3\xa9");
    M("dailytask").Change(3);
    ASSERT_TRUE(SaveGameManager::I().Save(true, true, true));

    // The script gets only the file and the device identifier, so the format is checked without
    // the engine's own reading code.
    auto result = testing_support::RunCommand("python3 " + testing_support::ShellQuote(testing_support::ToolScript("decode_save.py")) +
                                              " " + testing_support::ShellQuote(File(kMain).string()) + " " +
                                              testing_support::ShellQuote(framework::Utility::GetUDID()));
    ASSERT_EQ(result.exitCode, 0) << result.out;
    auto json = eng::ParseJson(result.out);
    ASSERT_TRUE(json) << result.out;
    EXPECT_EQ((*json)["members"], eng::Json::parse(R"(["_keys","_values"])"));
    EXPECT_EQ((*json)["keys"].get<std::vector<std::string>>(), kGameOrder);
    // The script's output and this literal are both parsed before they are compared, so it does
    // not matter whether the accented letter is written as an escape or as UTF-8.
    EXPECT_EQ((*json)["records"][5], eng::Json::parse(R"({"level":12,"note":"quote \" and caf\u00e9"})"));
    EXPECT_EQ((*json)["records"][6]["level"], 3);
    EXPECT_TRUE((*json)["compact"].get<bool>());
}

namespace {

// One start of the game's save system on `dir`: a new engine whose device identifier is `deviceId`
// ("" for the stored one), the game's modules loaded, `play` run, one save with rotation. Gives
// the levels loaded, in game order.
struct RunResult {
    std::vector<int> loaded;
    bool saved = false;
};
RunResult StartOnce(const std::string& dir, const std::string& deviceId,
              const std::function<void(std::vector<std::unique_ptr<FakeModule>>&)>& play) {
    eng::EngineConfig cfg;
    cfg.dataFolder = dir;
    cfg.deviceId = deviceId;
    // The folder has to survive this engine, because the next start on it reads what this one
    // saved.
    testing_support::TestEngine engine(testing_support::AsConfigured{.keepFolder = true, .storedDeviceId = true}, cfg);
    std::vector<std::string> events;
    std::vector<std::unique_ptr<FakeModule>> modules;
    for (const std::string& name : kGameOrder) {
        modules.push_back(std::make_unique<FakeModule>(name, &events));
        SaveGameManager::I().RegisterMandatoryData(name, modules.back().get());
    }
    SaveGameManager::I().Load(true, true, true);
    RunResult run;
    // Copied before play runs, as play changes the same records.
    for (auto& m : modules) run.loaded.push_back(m->record.level);
    // An empty play changes nothing, so the save after it has nothing to write and the start only
    // reads.
    if (play) play(modules);
    run.saved = SaveGameManager::I().Save(true, true, true);
    return run;
}

auto SetProfile(int level) {
    // Position 5 is SaveGameData, the record that the tests below follow as the profile.
    return [level](std::vector<std::unique_ptr<FakeModule>>& m) { m[5]->Change(level); };
}

std::vector<std::string> FilesIn(const std::string& dir) {
    std::vector<std::string> out;
    for (const auto& entry : fs::directory_iterator(dir)) out.push_back(entry.path().filename().string());
    // Folder order is unspecified; sorting lets two listings be compared directly.
    std::sort(out.begin(), out.end());
    return out;
}

}  // namespace

TEST(SaveAcrossRuns, ARunWithAnotherDeviceIdIsFollowedByTheOriginalProfile) {
    const std::string dir = testing_support::MakeTempDir("kiclash-otherid");
    StartOnce(dir, "", SetProfile(42));
    // The main file now holds 43 and the backup 42.
    StartOnce(dir, "", SetProfile(43));  // a backup exists too

    // Another identifier reads neither file: both are kept aside, the run starts from defaults.
    RunResult other = StartOnce(dir, "another-device", SetProfile(7));
    EXPECT_EQ(other.loaded[5], 1);
    EXPECT_TRUE(other.saved);

    // The normal identifier again: the other run's file is kept aside too, and the newest copy that
    // reads, the original main file, is the profile.
    RunResult back = StartOnce(dir, "", SetProfile(44));
    // Two copies set aside can be read with this identifier, 43 and 42, and the newer one is
    // taken.
    EXPECT_EQ(back.loaded[5], 43);
    EXPECT_EQ(StartOnce(dir, "", {}).loaded[5], 44);
    // And the other identifier still finds its own run kept aside.
    EXPECT_EQ(StartOnce(dir, "another-device", {}).loaded[5], 7);
    fs::remove_all(dir);
}

TEST(SaveAcrossRuns, AStandInDeviceIdLeavesTheSavesAloneAndSaysSoAtTheEnd) {
    const std::string dir = testing_support::MakeTempDir("kiclash-standin");
    StartOnce(dir, "", SetProfile(42));
    StartOnce(dir, "", SetProfile(43));
    const fs::path idFile = fs::path(dir) / eng::Device::kIdFileName;
    const fs::path idBackup = fs::path(dir) / eng::Device::kIdBackupFileName;
    const std::string id = eng::Files::ReadAll(idFile);
    ASSERT_EQ(eng::Files::ReadAll(idBackup), id);

    // Neither copy of the identifier can be read (folders stand in their place).
    fs::rename(idFile, fs::path(dir) / "id.keep");
    fs::remove(idBackup);
    // A folder in the file's place can neither be read as a file nor be overwritten by one.
    fs::create_directory(idFile);
    fs::create_directory(idBackup);
    // Taken after the swap, so the two folders belong to the expected listing.
    const std::vector<std::string> before = FilesIn(dir);
    std::string mainBefore = eng::Files::ReadAll(fs::path(dir) / kMain);
    {
        eng::LogCapture capture;
        RunResult standIn = StartOnce(dir, "", SetProfile(9));
        EXPECT_EQ(standIn.loaded[5], 1);
        // Saving is refused, since a file scrambled with a temporary identifier would replace a
        // profile that is still good.
        EXPECT_FALSE(standIn.saved);
        EXPECT_EQ(FilesIn(dir), before);  // nothing moved, nothing written, the id not replaced
        EXPECT_EQ(eng::Files::ReadAll(fs::path(dir) / kMain), mainBefore);
        const auto entries = capture.Entries();
        ASSERT_FALSE(entries.empty());
        // StartOnce has already destroyed its engine here, so the last entry is the one left at
        // the end of the run.
        EXPECT_NE(entries.back().text.find("Every save of this run failed"), std::string::npos) << entries.back().text;
    }
    // The identifier readable again: the profile is there.
    fs::remove(idFile);
    fs::rename(fs::path(dir) / "id.keep", idFile);
    EXPECT_EQ(StartOnce(dir, "", {}).loaded[5], 43);
    fs::remove_all(dir);
}

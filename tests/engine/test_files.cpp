/*
 * Checks the file helpers, the stored device id and the integer settings store against a real
 * folder on disk. The fixture gives every test a folder of its own, so names such as device_id and
 * settings.json can repeat without tests disturbing one another. Device and settings tests plant
 * damaged files with the same Files functions that are tested first, then build an object over
 * them and look at both the object and what is left on disk. Failures are provoked by putting a
 * file where a folder is needed, or the reverse, rather than through permissions, which would not
 * stop root.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "engine/core/Device.h"
#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/core/Settings.h"

namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class TempFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // mkdtemp overwrites the six X's in place, so the pattern has to be a writable string and
        // afterwards holds the real path.
        std::string pattern = (fs::temp_directory_path() / "kiclash-svc-XXXXXX").string();
        // A fatal failure here makes gtest skip the test body, while TearDown still runs with an
        // empty mDir.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr) << std::strerror(errno);
        mDir = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(mDir, ec);
    }
    fs::path Dir() const { return mDir; }

private:
    fs::path mDir;
};

// Separate empty fixtures, because TEST_F takes the suite name from the class; the folder handling
// is shared.
class FilesTest : public TempFolder {};
class DeviceTest : public TempFolder {};
class SettingsTest : public TempFolder {};

}  // namespace

TEST_F(FilesTest, WriteAndReadWholeFiles) {
    const fs::path file = Dir() / "data.bin";
    // The length is given because the constructor without it would stop at the zero byte after
    // 'a', and the test would cover one byte instead of five.
    const std::string binary("a\0b\xff\n", 5);
    eng::Files::WriteAll(file, binary);
    EXPECT_EQ(eng::Files::ReadAll(file), binary);
    eng::Files::WriteAll(file, "x");  // shorter content truncates
    EXPECT_EQ(eng::Files::ReadAll(file), "x");
    eng::Files::WriteAll(file, "");
    EXPECT_EQ(eng::Files::ReadAll(file), "");
}

TEST_F(FilesTest, DurableWriteReplacesAndLeavesNoTemporaryFile) {
    const fs::path file = Dir() / "save";
    eng::Files::WriteAllDurable(file, "first");
    eng::Files::WriteAllDurable(file, "second, longer");
    EXPECT_EQ(eng::Files::ReadAll(file), "second, longer");
    EXPECT_EQ(eng::Files::ListFiles(Dir()), std::vector<fs::path>{file});
}

TEST_F(FilesTest, FailuresThrowFileErrorNamingPathAndReason) {
    const fs::path plainFile = Dir() / "plain";
    eng::Files::WriteAll(plainFile, "not a folder");
    const fs::path underFile = plainFile / "child";
    const fs::path missing = Dir() / "missing";

    // Runs one action that must throw, then checks the errno value and that the message holds both
    // the path and the system's text for it. ADD_FAILURE is not fatal, so the calls after a
    // failing one still run.
    auto expectError = [](auto action, const fs::path& path, int error) {
        try {
            action();
            ADD_FAILURE() << "no error for " << path;
        } catch (const eng::FileError& e) {
            EXPECT_EQ(e.Error(), error) << e.what();
            EXPECT_NE(std::string(e.what()).find(path.string()), std::string::npos) << e.what();
            EXPECT_NE(std::string(e.what()).find(std::strerror(error)), std::string::npos) << e.what();
        }
    };
    expectError([&] { eng::Files::ReadAll(missing); }, missing, ENOENT);
    expectError([&] { eng::Files::ReadAll(Dir()); }, Dir(), EISDIR);
    expectError([&] { eng::Files::WriteAll(underFile, "x"); }, underFile, ENOTDIR);
    expectError([&] { eng::Files::WriteAllDurable(underFile, "x"); }, underFile, ENOTDIR);
    expectError([&] { eng::Files::CreateDirectories(underFile / "deeper"); }, underFile / "deeper", ENOTDIR);
    // A failed move names the destination, though it is the source that is missing.
    expectError([&] { eng::Files::Move(missing, Dir() / "to"); }, Dir() / "to", ENOENT);
    expectError([&] { eng::Files::ListFiles(missing); }, missing, ENOENT);
    // Catchable as the standard base too.
    EXPECT_THROW(eng::Files::ReadAll(missing), std::runtime_error);
}

TEST_F(FilesTest, MoveRemoveExistsAndList) {
    const fs::path a = Dir() / "a";
    const fs::path b = Dir() / "b";
    eng::Files::WriteAll(a, "from a");
    eng::Files::WriteAll(b, "old b");
    eng::Files::Move(a, b);  // replaces b
    EXPECT_FALSE(eng::Files::Exists(a));
    EXPECT_EQ(eng::Files::ReadAll(b), "from a");

    eng::Files::CreateDirectories(Dir() / "sub" / "deep");
    eng::Files::CreateDirectories(Dir() / "sub");  // already there: fine
    eng::Files::WriteAll(Dir() / "c", "");
    // Sorted, regular files only.
    EXPECT_EQ(eng::Files::ListFiles(Dir()), (std::vector<fs::path>{b, Dir() / "c"}));

    EXPECT_TRUE(eng::Files::Remove(b));
    EXPECT_FALSE(eng::Files::Remove(b));
    EXPECT_FALSE(eng::Files::Exists(b));
}

TEST_F(DeviceTest, IdIsGeneratedOnceAndReadBack) {
    eng::Device first;
    first.Init(Dir());
    EXPECT_TRUE(eng::Device::IsValidId(first.Id())) << first.Id();
    // Compared whole, so the file written by Init holds the id with nothing after it, not even a
    // newline.
    EXPECT_EQ(eng::Files::ReadAll(Dir() / "device_id"), first.Id());

    eng::Device second;
    second.Init(Dir());
    EXPECT_EQ(second.Id(), first.Id());

    eng::Device elsewhere;
    elsewhere.Init(Dir() / "other" / "folder");  // created on demand
    EXPECT_TRUE(eng::Device::IsValidId(elsewhere.Id()));
    EXPECT_NE(elsewhere.Id(), first.Id());
}

TEST_F(DeviceTest, OverrideDamagedFileAndStorageFailure) {
    eng::Device overridden;
    // An id passed in is taken as it is, without the form of a generated one, and is not stored.
    overridden.Init(Dir(), "fixed-test-id");
    EXPECT_EQ(overridden.Id(), "fixed-test-id");
    EXPECT_FALSE(eng::Files::Exists(Dir() / "device_id"));

    eng::Files::WriteAll(Dir() / "device_id", "garbage\n");
    eng::Device repaired;
    repaired.Init(Dir());
    EXPECT_TRUE(eng::Device::IsValidId(repaired.Id()));
    EXPECT_EQ(eng::Files::ReadAll(Dir() / "device_id"), repaired.Id());
    EXPECT_EQ(eng::Files::ReadAll(Dir() / "device_id.backup"), repaired.Id());
    EXPECT_EQ(eng::Files::ReadAll(Dir() / "device_id.bad-1"), "garbage\n");  // kept aside

    // The data folder is a regular file: nothing can be stored, the id still exists.
    const fs::path notAFolder = Dir() / "plain";
    eng::Files::WriteAll(notAFolder, "x");
    eng::LogCapture capture;
    eng::Device unstored;
    unstored.Init(notAFolder);
    EXPECT_TRUE(eng::Device::IsValidId(unstored.Id()));
    EXPECT_GE(capture.Count(eng::Log::Level::Error), 1u);

    // No data folder: nothing is written to the working folder.
    eng::Device memoryOnly;
    memoryOnly.Init("");
    EXPECT_TRUE(eng::Device::IsValidId(memoryOnly.Id()));
    EXPECT_FALSE(eng::Files::Exists("device_id"));

    unstored.SetId("");
    EXPECT_FALSE(unstored.Id().empty());
}

TEST_F(DeviceTest, TheStoredIdIsKeptWithABackupAndNeverReplacedWhenUnreadable) {
    const std::string id = "0123456789abcdef0123456789abcdef";
    const fs::path main = Dir() / eng::Device::kIdFileName;
    const fs::path backup = Dir() / eng::Device::kIdBackupFileName;
    // Serves both as the state to set up and as the state expected afterwards. Unreadable is a
    // folder in the file's place.
    enum class F { Missing, Id, Garbage, Unreadable };
    // Missing needs nothing but the removal. The id is written with a newline after it, unlike
    // what Init writes, so the cases also show that reading accepts one.
    auto put = [](const fs::path& p, F f, const std::string& value) {
        std::error_code ec;
        fs::remove_all(p, ec);
        if (f == F::Id) eng::Files::WriteAll(p, value + "\n");
        if (f == F::Garbage) eng::Files::WriteAll(p, "garbage");
        if (f == F::Unreadable) fs::create_directory(p);  // reading it fails, whoever runs the test
    };
    struct Case {
        const char* what;
        F main, backup;
        bool sameId, temporary;
        F mainAfter, backupAfter;
    };
    // The rule behind the rows: damaged content may be replaced, an unreadable main file may not,
    // since it could still hold the real id. With no good backup the device then runs on a
    // temporary id and leaves both paths as they were.
    const Case cases[] = {
        {"both good", F::Id, F::Id, true, false, F::Id, F::Id},
        {"no backup yet: one is made", F::Id, F::Missing, true, false, F::Id, F::Id},
        {"damaged main: restored from the backup", F::Garbage, F::Id, true, false, F::Id, F::Id},
        {"missing main: restored from the backup", F::Missing, F::Id, true, false, F::Id, F::Id},
        {"unreadable main: the backup, main left alone", F::Unreadable, F::Id, true, false, F::Unreadable, F::Id},
        {"unreadable, no backup: a stand-in", F::Unreadable, F::Missing, false, true, F::Unreadable, F::Missing},
        {"unreadable, damaged backup: a stand-in", F::Unreadable, F::Garbage, false, true, F::Unreadable, F::Garbage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& entry : fs::directory_iterator(Dir())) fs::remove_all(entry.path());
        put(main, c.main, id);
        put(backup, c.backup, id);
        eng::Files::WriteAll(Dir() / "device_id.tmp-2147483647-0", "leftover");
        eng::Device device;
        device.Init(Dir());
        EXPECT_EQ(device.Id() == id, c.sameId) << device.Id();
        EXPECT_TRUE(eng::Device::IsValidId(device.Id()));
        EXPECT_EQ(device.IsTemporary(), c.temporary);
        // Maps a path back to F. The folder test comes first, because a folder also exists and
        // ReadAll would throw on it. Comparing only the start accepts the id with or without a
        // newline.
        auto state = [&](const fs::path& p) {
            if (fs::is_directory(p)) return F::Unreadable;
            if (!fs::exists(p)) return F::Missing;
            const std::string text = eng::Files::ReadAll(p);
            return text.find(id) == 0 ? F::Id : F::Garbage;
        };
        EXPECT_EQ(state(main), c.mainAfter);
        EXPECT_EQ(state(backup), c.backupAfter);
        // Only a damaged main file is set aside: in the last row the backup is garbage, yet no
        // bad-1 appears.
        EXPECT_EQ(fs::exists(Dir() / "device_id.bad-1"), c.main == F::Garbage);
        EXPECT_FALSE(fs::exists(Dir() / "device_id.tmp-2147483647-0"));
    }
}

TEST_F(FilesTest, LimitedReadsAndLeftoverTemporaries) {
    eng::Files::WriteAll(Dir() / "small", "12345");
    // The limit is inclusive: five bytes pass with 5 and fail with 4.
    EXPECT_EQ(eng::Files::ReadAll(Dir() / "small", 5), "12345");
    try {
        eng::Files::ReadAll(Dir() / "small", 4);
        ADD_FAILURE() << "no error";
    } catch (const eng::FileError& e) {
        EXPECT_EQ(e.Error(), EFBIG);
    }
    // A device that never ends stops at the limit.
    EXPECT_THROW(eng::Files::ReadAll("/dev/zero", 1 << 20), eng::FileError);

    const fs::path save = Dir() / "save";
    for (const char* leftover : {"save.tmp-2147483647-0", "save.tmp-2147483646-12", "save.tmp-1-0", "save.tmp-x",
                                 "saved.tmp-2147483647-0"})
        eng::Files::WriteAll(Dir() / leftover, "x");
    EXPECT_EQ(eng::Files::RemoveLeftoverTemporaries(save), 2u);
    // Kept: a running process's (pid 1), names not of that form, another file's.
    EXPECT_EQ(eng::Files::ListFiles(Dir()), (std::vector<fs::path>{Dir() / "save.tmp-1-0", Dir() / "save.tmp-x",
                                                                    Dir() / "saved.tmp-2147483647-0", Dir() / "small"}));
}

TEST_F(DeviceTest, RegionAndLanguageFromLocale) {
    struct Case {
        const char* locale;
        const char* region;
        const char* language;
    };
    // Covers both separators, a lower-case region and a three-letter language. A region must have
    // two letters, so en_USA keeps the language en but gives no region, and C and POSIX give
    // neither.
    const Case cases[] = {
        {"en_US.UTF-8", "US", "en"}, {"pt_BR", "BR", "pt"},  {"de-at", "AT", "de"}, {"sr_RS@latin", "RS", "sr"},
        {"fil_PH.UTF-8", "PH", "fil"}, {"C", "", ""},       {"C.UTF-8", "", ""},    {"POSIX", "", ""},
        {"", "", ""},                {"en_USA", "", "en"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(eng::Device::RegionFromLocale(c.locale), c.region) << c.locale;
        EXPECT_EQ(eng::Device::LanguageFromLocale(c.locale), c.language) << c.locale;
    }
    // Init is not called: region, language and model must have usable values without it, whatever
    // the locale of the machine.
    eng::Device device;
    EXPECT_EQ(device.Region().size(), 2u);
    EXPECT_FALSE(device.Language().empty());
    EXPECT_EQ(device.Model().rfind("Desktop-", 0), 0u) << device.Model();
    device.SetModel("Phone");
    device.SetRegion("VN");
    EXPECT_EQ(device.Model(), "Phone");
    EXPECT_EQ(device.Region(), "VN");
}

TEST_F(SettingsTest, PersistAcrossOpen) {
    const fs::path file = Dir() / "settings.json";
    {
        // The scope ends this object before the file is opened again, so the second one has to get
        // its values from disk.
        eng::Settings settings;
        EXPECT_TRUE(settings.Open(file));  // missing file: empty
        EXPECT_FALSE(settings.HasKey("EditorMenu"));
        EXPECT_EQ(settings.GetInt("EditorMenu", -1), -1);
        settings.SetInt("EditorMenu", 1);
        // The smallest int, written as a subtraction because 2147483648 does not fit an int
        // literal.
        settings.SetInt("Volume", -2147483647 - 1);
        settings.SetInt("Gone", 5);
        settings.DeleteKey("Gone");
        EXPECT_TRUE(settings.Save());
    }
    eng::Settings reopened;
    EXPECT_TRUE(reopened.Open(file));
    EXPECT_EQ(reopened.GetInt("EditorMenu"), 1);
    EXPECT_EQ(reopened.GetInt("Volume"), -2147483647 - 1);
    EXPECT_FALSE(reopened.HasKey("Gone"));
}

TEST_F(SettingsTest, DamagedFileStartsEmptyAndSaveErrorsAreReported) {
    const fs::path file = Dir() / "settings.json";
    for (const char* text : {"{\"EditorMenu\":", "[1,2]", "\x01\x02"}) {
        eng::Files::WriteAll(file, text);
        // A new capture each round, so every text has to cause an error of its own.
        eng::LogCapture capture;
        eng::Settings settings;
        EXPECT_FALSE(settings.Open(file)) << text;
        EXPECT_FALSE(settings.HasKey("EditorMenu"));
        EXPECT_GE(capture.Count(eng::Log::Level::Error), 1u);
    }
    // Members that are not 32-bit whole numbers are skipped, the rest kept.
    eng::Files::WriteAll(file, R"({"a":1,"b":"2","c":1.5,"d":4294967296,"e":-3})");
    eng::Settings mixed;
    // Open still succeeds. Dropped are the string, the fraction, and 4294967296, which is 2 to the
    // 32nd and would become 0 if it were cut to 32 bits.
    EXPECT_TRUE(mixed.Open(file));
    EXPECT_EQ(mixed.GetInt("a"), 1);
    EXPECT_EQ(mixed.GetInt("e"), -3);
    EXPECT_FALSE(mixed.HasKey("b") || mixed.HasKey("c") || mixed.HasKey("d"));

    eng::Files::WriteAll(Dir() / "plain", "x");
    eng::Settings unsaveable;
    unsaveable.Open(Dir() / "plain" / "settings.json");
    unsaveable.SetInt("k", 1);
    // Starts after Open, so the error naming the path has to come from Save.
    eng::LogCapture capture;
    EXPECT_FALSE(unsaveable.Save());
    EXPECT_TRUE(capture.Contains(eng::Log::Level::Error, "plain"));
}

/*
 * Runs VividuConfigLoader against in-memory password stores and a settings file in a temporary
 * directory, then checks three results: the password handed out, the notice for the user, and
 * which store and setting hold the password afterwards. ScriptedStore supplies the failures. Tests
 * keep a pointer to it after giving it to PasswordHomes, so they can inspect its items once a load
 * has run. Two tables cover the branches of a load, and a second load over the same stores and
 * settings file plays the next launch. The remaining tests cover password generation, the bridge
 * identifier, the exact wording of notices and moves between homes.
 */
#include "config/VividuConfigLoader.h"

#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <utility>
#include <map>

namespace {

// A store that answers as scripted and keeps what is saved.
class ScriptedStore : public PasswordStore {
public:
    // Checked before the items, so a read fails even when an item exists. It stays set until a
    // test clears it, so later loads meet it too.
    std::optional<PasswordStoreError> readFailure;
    std::optional<PasswordStoreError> saveFailure;
    // Only save() looks at this flag. read() reports no item while save() reports a duplicate, and
    // that contradiction is how the loader meets an item it can't read.
    bool unreadableItem = false; // an item exists whose data is not text
    // Another start stores this one just before this save: the save finds an item there.
    std::optional<QString> racer;
    // Keyed by service, a slash and account, the same form as itemKey.
    std::map<QString, QString> items;

    ReadResult read(const QString& service, const QString& account) override {
        if (readFailure) {
            return *readFailure;
        }
        const auto found = items.find(service + "/" + account);
        if (found == items.end()) {
            // The empty optional is a successful answer meaning "no item", distinct from the error
            // returned above. The loader may make a new password after the first but not after the
            // second.
            return std::optional<QString>();
        }
        return std::optional<QString>(found->second);
    }
    std::optional<PasswordStoreError> save(const QString& value, const QString& service,
                                      const QString& account) override {
        // Runs before the duplicate check, so this save loses to the racer's item and a later read
        // finds the winner's value. The exchange empties racer, so only one save is raced.
        if (racer) {
            items[service + "/" + account] = *std::exchange(racer, std::nullopt);
        }
        // An existing item is never overwritten, and a duplicate is reported even when saveFailure
        // is set. Whoever wants to replace an item has to remove it first.
        if (unreadableItem || items.count(service + "/" + account)) {
            return PasswordStoreError::itemAlreadyExists();
        }
        if (saveFailure) {
            return saveFailure;
        }
        items[service + "/" + account] = value;
        return std::nullopt;
    }
    std::optional<PasswordStoreError> remove(const QString& service, const QString& account) override {
        // Erasing a missing key does nothing, so removing an absent item also counts as success.
        items.erase(service + "/" + account);
        return std::nullopt;
    }
    QString description() const override { return name; }
    // Joined with "@" where the items key uses "/". The path only serves the notice that tells the
    // user where the private file is.
    QString itemPath(const QString& service, const QString& account) const override {
        return "/scripted/" + service + "@" + account;
    }
    QString name = "scripted";
};

// Must match the service and account the loader asks for; otherwise planted items would go unfound
// and the checks on stored items would look in the wrong place.
const QString itemKey = "dev.kestrand.orvella-bridge/quillmore";

// 23 letters (no i, l or o) and the digits 2 to 9 make 31 characters. The legacy password in the
// first table contains characters outside this set, so it can't pass for a generated one.
const QRegularExpression passwordShape("^[abcdefghjkmnpqrstuvwxyz23456789]{10}$");

struct LoadCase {
    const char* name;
    std::optional<PasswordStoreError> readFailure;
    std::optional<PasswordStoreError> saveFailure;
    bool unreadableItem;
    // Nothing means the setting is never written; an empty string means it is written without a
    // value.
    std::optional<QString> legacy;
    // expectations
    std::optional<QString> password; // nothing: a newly generated one
    // Nothing means that the load must give no notice at all.
    std::optional<QString> passwordError;
    // Whether the setting still exists after the load, even with an empty value.
    bool legacyKept;
    bool itemStored;
    std::optional<QString> racer = std::nullopt;
};

TEST(VividuConfig, LoadBranches) {
    const PasswordStoreError denied = PasswordStoreError::unhandled(13, QStringLiteral("Permission denied"));
    // When migration fails, for example, the save is denied, so the old password is still handed
    // out, the setting keeps it and the store stays empty. The password is never dropped from its
    // old place before the new one has it.
    const LoadCase cases[] = {
        {"first launch", {}, {}, false, {}, {}, {}, false, true},
        {"legacy empty counts as absent", {}, {}, false, QString(""), {}, {}, true, true},
        {"legacy migrated", {}, {}, false, QString("oldpass123"), QString("oldpass123"), {}, false, true},
        {"migration fails", {}, denied, false, QString("oldpass123"), QString("oldpass123"),
         QString("Could not move the password from the settings file into the scripted: Permission denied"), true,
         false},
        {"read fails with legacy", denied, {}, false, QString("oldpass123"), QString("oldpass123"),
         QString("The private file store is unavailable: Permission denied"), true, false},
        {"read fails without legacy", PasswordStoreError::unhandled(-7), {}, false, {}, QString(""),
         QString("The private file store is unavailable: password store error -7"), false, false},
        {"unreadable item", {}, {}, true, {}, QString(""),
         QString("A stored password exists but can't be read. Delete the \"dev.kestrand.orvella-bridge\" "
                 "item for account \"quillmore\" with your desktop's passwords and keys manager (or the file of "
                 "that name in the file store), and relaunch."),
         false, false},
        // Two starts that made a password at once: the one whose save lost reads the winner's.
        {"another start stored one first", {}, {}, false, {}, QString("winner2345"), {}, false, true,
         QString("winner2345")},
        // A password that could not be stored is never handed out.
        {"save fails", {}, denied, false, {}, QString(""),
         QString("Could not store the password in the scripted: Permission denied"), false, false},
    };
    for (const LoadCase& c : cases) {
        // A new directory for each row, so no setting carries over from the row before.
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath("settings.ini"));
        if (c.legacy) {
            settings.writeText(SettingsKeys::vividuPassword, *c.legacy);
        }
        auto store = std::make_unique<ScriptedStore>();
        store->readFailure = c.readFailure;
        store->saveFailure = c.saveFailure;
        store->unreadableItem = c.unreadableItem;
        store->racer = c.racer;
        // Taken before the store is moved into homes, which owns it from then on. The pointer is
        // valid as long as homes lives, here to the end of the loop body.
        ScriptedStore* view = store.get();
        const PasswordHomes homes(std::move(store));

        const VividuConfig config = VividuConfigLoader::load(homes, settings);
        if (c.password) {
            EXPECT_EQ(config.password, *c.password) << c.name;
        } else {
            EXPECT_TRUE(passwordShape.match(config.password).hasMatch()) << c.name;
        }
        EXPECT_EQ(config.passwordError, c.passwordError) << c.name;
        EXPECT_EQ(settings.readText(SettingsKeys::vividuPassword).has_value(), c.legacyKept) << c.name;
        EXPECT_EQ(view->items.count(itemKey) == 1, c.itemStored) << c.name;
        if (c.itemStored) {
            EXPECT_EQ(view->items[itemKey], config.password) << c.name;
            // The next launch reads the same password back.
            SettingsStore again(dir.filePath("settings.ini"));
            EXPECT_EQ(VividuConfigLoader::load(homes, again).password, config.password) << c.name;
        }
    }
}

TEST(VividuConfig, PasswordsAreUniformOverTheAlphabet) {
    std::map<QChar, int> counts;
    const int passwords = 10000;
    for (int i = 0; i < passwords; ++i) {
        // A failed generation becomes an empty string, which the shape check below rejects.
        const QString password = VividuConfigLoader::generatePassword().value_or(QString());
        ASSERT_TRUE(passwordShape.match(password).hasMatch()) << password.toStdString();
        for (QChar c : password) {
            ++counts[c];
        }
    }
    // The shape check already excludes characters outside the alphabet, so 31 distinct ones means
    // that each of them turned up.
    ASSERT_EQ(counts.size(), 31u);
    const double expected = passwords * 10.0 / 31.0; // about 3226, standard deviation about 56
    for (const auto& [letter, count] : counts) {
        // 15% of 3226 is about 484, so counts from about 2742 to 3710 pass. That is more than
        // eight standard deviations either way, so chance alone practically never fails the test.
        EXPECT_NEAR(count, expected, expected * 0.15) << QString(letter).toStdString();
    }
}

TEST(VividuConfig, ABrokenRandomSourceIsGivenUpOnAndReported) {
    int calls = 0;
    // The comma expression counts the call, then reports failure.
    const auto failing = [&](unsigned char*, int) { return ++calls, false; };
    EXPECT_FALSE(VividuConfigLoader::generatePassword(failing));
    EXPECT_EQ(calls, VividuConfigLoader::randomFailureLimit);

    // Failures that do not come in a long run are retried.
    int draws = 0;
    const auto flaky = [&](unsigned char* bytes, int count) {
        // Draws 3, 6, 9 and so on fail without reaching systemRandom, so a failure is always
        // followed by a working draw and the run never gets longer than one.
        return ++draws % 3 != 0 && VividuConfigLoader::systemRandom(bytes, count);
    };
    const std::optional<QString> password = VividuConfigLoader::generatePassword(flaky);
    ASSERT_TRUE(password);
    EXPECT_TRUE(passwordShape.match(*password).hasMatch());

    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    auto store = std::make_unique<ScriptedStore>();
    ScriptedStore* view = store.get();
    const PasswordHomes homes(std::move(store));
    const VividuConfig config = VividuConfigLoader::load(homes, settings, failing);
    EXPECT_EQ(config.password, "");
    EXPECT_EQ(config.passwordError, "Could not create a password: the system's secure random source failed");
    // The failed generation must end the load before anything is saved, or an empty password could
    // be stored.
    EXPECT_TRUE(view->items.empty()) << "nothing stored";
}

TEST(VividuConfig, BridgeIdentifierIsCreatedOnceAndReplacesAnEmptyValue) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    // A present but empty identifier must be treated like a missing one.
    settings.writeText(SettingsKeys::vividuID, "");
    const QString id = VividuConfigLoader::vividuID(settings);
    // The form of a random (version 4) UUID in lower case without braces: the third group starts
    // with 4, the fourth with 8, 9, a or b.
    EXPECT_TRUE(QRegularExpression("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$")
                    .match(id).hasMatch()) << id.toStdString();
    SettingsStore next(dir.filePath("settings.ini"));
    EXPECT_EQ(VividuConfigLoader::vividuID(next), id);
}

// The password's two homes: where it is recorded, what is searched, what is moved, and that no
// second password is ever made while the recorded one cannot be read.
TEST(VividuConfig, OneHomeForThePassword) {
    const PasswordStoreError locked = PasswordStoreError::unhandled(-2, "the keyring that holds the password is locked");
    const PasswordStoreError noCollection = PasswordStoreError::unhandled(-3, "there is no default keyring to store the password in");
    // Each row sets up what is recorded and what both homes hold, then states where everything
    // must be after one load. With a keyring that reads as empty but refuses to save, the new
    // password lands in the file, "file" is recorded and a notice is given.
    struct Case {
        const char* name;
        const char* recorded;              // "" when nothing is recorded
        bool secretServiceAnswers;
        std::optional<PasswordStoreError> secretServiceRead, secretServiceSave;
        const char* inSecretService;       // "" when it holds nothing
        const char* inFile;
        // expectations: "new" for a newly made password, "" for none
        const char* password;
        const char* recordedAfter;
        const char* heldBySecretService;   // "new" for the new password
        const char* heldByFile;
        // Whether a notice is given, which doesn't imply a missing password: the fallback to the
        // file has both.
        bool error;
    } cases[] = {
        {"first launch with a keyring", "", true, {}, {}, "", "", "new", "secret-service", "new", "", false},
        {"first launch without one", "", false, {}, {}, "", "", "new", "file", "", "new", false},
        {"keyring without a default collection", "", true, {}, noCollection, "", "", "new", "file", "", "new", true},
        {"found in the keyring, nothing recorded", "", true, {}, {}, "kr2pass789", "", "kr2pass789", "secret-service", "kr2pass789", "", false},
        {"found in the file, nothing recorded", "", true, {}, {}, "", "fi1epass78", "fi1epass78", "file", "", "fi1epass78", false},
        {"a locked keyring, nothing recorded", "", true, locked, {}, "", "", "", "", "", "", true},
        {"recorded keyring is not on the bus", "secret-service", false, {}, {}, "", "", "", "secret-service", "", "", true},
        {"recorded keyring is locked", "secret-service", true, locked, {}, "", "", "", "secret-service", "", "", true},
        {"recorded file, a keyring appears", "file", true, {}, {}, "", "fi1epass78", "fi1epass78", "file", "", "fi1epass78", false},
        {"moved into the recorded home", "secret-service", true, {}, {}, "", "fi1epass78", "fi1epass78", "secret-service", "fi1epass78", "", false},
        {"recorded keyring lost it", "secret-service", true, {}, {}, "", "", "new", "secret-service", "new", "", true},
        {"recorded keyring lost it and cannot store", "secret-service", true, {}, noCollection, "", "", "new", "file", "", "new", true},
        {"recorded file lost it", "file", true, {}, {}, "", "", "new", "file", "", "new", true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        SettingsStore settings(dir.filePath("settings.ini"));
        // Tests the first character, so "" leaves the setting unwritten.
        if (*c.recorded) {
            settings.writeText(SettingsKeys::passwordStore, c.recorded);
        }
        auto secretService = std::make_shared<ScriptedStore>();
        secretService->name = "Secret Service (desktop keyring)";
        secretService->readFailure = c.secretServiceRead;
        secretService->saveFailure = c.secretServiceSave;
        if (*c.inSecretService) {
            secretService->items[itemKey] = c.inSecretService;
        }
        auto file = std::make_shared<ScriptedStore>();
        file->name = "private file store";
        if (*c.inFile) {
            file->items[itemKey] = c.inFile;
        }
        // A null pointer plays a keyring that doesn't answer. The secretService object still
        // exists, so the checks below can show that nothing was put into it.
        const PasswordHomes homes(c.secretServiceAnswers ? secretService : nullptr, file);
        const VividuConfig config = VividuConfigLoader::load(homes, settings);

        const QString expected = QString::fromLatin1(c.password);
        if (expected == "new") {
            EXPECT_TRUE(passwordShape.match(config.password).hasMatch()) << c.name;
        } else {
            EXPECT_EQ(config.password, expected) << c.name;
        }
        EXPECT_EQ(config.passwordError.has_value(), c.error) << c.name << ": " << config.passwordError.value_or("").toStdString();
        EXPECT_EQ(settings.readText(SettingsKeys::passwordStore).value_or(""), QString::fromLatin1(c.recordedAfter)) << c.name;
        // Counts before indexing, because operator[] would insert an empty item that a later save
        // would take for a duplicate. A missing item gives a null QString, which equals the "" in
        // the table.
        const auto held = [&](ScriptedStore& store, const char* wanted) {
            const QString want = QString::fromLatin1(wanted) == "new" ? config.password : QString::fromLatin1(wanted);
            EXPECT_EQ(store.items.count(itemKey) ? store.items[itemKey] : QString(), want) << c.name;
        };
        held(*secretService, c.heldBySecretService);
        held(*file, c.heldByFile);
        // Rows that end without a password, such as a locked keyring, have nothing to read back.
        if (!config.password.isEmpty()) {
            // The next launch reads the same password from the recorded home, and says nothing:
            // a notice is told once.
            SettingsStore again(dir.filePath("settings.ini"));
            // The same homes still carry their scripted failures, so after a fallback the password
            // must come from the file without another complaint about the keyring.
            const VividuConfig next = VividuConfigLoader::load(homes, again);
            EXPECT_EQ(next.password, config.password) << c.name;
            EXPECT_FALSE(next.passwordError) << c.name;
            EXPECT_EQ(next.passwordStoreName, config.passwordStoreName) << c.name;
        }
    }
}

// What the user is told: the store that holds the password now, never the one that failed.
TEST(VividuConfig, NoticesNameTheStoreThatHoldsThePassword) {
    const PasswordStoreError noCollection =
        PasswordStoreError::unhandled(-3, "there is no default keyring to store the password in");
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    // The recorded keyring is empty and can't save either, so one notice has to report both the
    // loss and the fallback to the file.
    settings.writeText(SettingsKeys::passwordStore, "secret-service");
    auto secretService = std::make_shared<ScriptedStore>();
    secretService->name = "Secret Service (desktop keyring)";
    secretService->saveFailure = noCollection;
    auto file = std::make_shared<ScriptedStore>();
    file->name = "private file store in /scripted";
    const PasswordHomes homes(secretService, file);
    const VividuConfig config = VividuConfigLoader::load(homes, settings);
    EXPECT_EQ(config.passwordStoreName, "private file store in /scripted");
    EXPECT_EQ(config.passwordError,
              "The password kept in the Secret Service (desktop keyring) is gone, so a new one was made: watches "
              "paired before must pair again. The desktop keyring cannot store the password (there is no default "
              "keyring to store the password in); it is kept in a private file: "
              "/scripted/dev.kestrand.orvella-bridge@quillmore");

    // Neither home can keep it: no password, and no store claimed.
    QTemporaryDir other;
    SettingsStore fresh(other.filePath("settings.ini"));
    // The homes share this store object, so changing it here affects the next load. The keyring's
    // save failure from above is still set as well.
    file->saveFailure = PasswordStoreError::unhandled(13, QStringLiteral("Permission denied"));
    // Removes the password the first load stored; otherwise it would be found and no save would be
    // attempted.
    file->items.clear();
    const VividuConfig none = VividuConfigLoader::load(homes, fresh);
    EXPECT_TRUE(none.password.isEmpty());
    EXPECT_TRUE(none.passwordStoreName.isEmpty());
    EXPECT_EQ(none.passwordError, "Could not store the password in the private file store in /scripted: Permission denied");
    // Recording a home that holds nothing would make a later launch report a lost password.
    EXPECT_FALSE(fresh.readText(SettingsKeys::passwordStore));
}

TEST(VividuConfig, MovingThePasswordBetweenHomesKeepsItInExactlyOne) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    auto secretService = std::make_shared<ScriptedStore>();
    auto file = std::make_shared<ScriptedStore>();
    const PasswordHomes homes(secretService, file);
    const QString password = VividuConfigLoader::load(homes, settings).password;
    ASSERT_EQ(secretService->items.count(itemKey), 1u);
    // The password starts in the keyring, so each of the three steps is a real move. The later two
    // return to a home that held it before, where a leftover copy would make save() report a
    // duplicate.
    for (const PasswordHomes::Home home : {PasswordHomes::Home::file, PasswordHomes::Home::secretService, PasswordHomes::Home::file}) {
        // An empty result means the move succeeded.
        EXPECT_FALSE(VividuConfigLoader::moveInto(homes, home, password, settings));
        EXPECT_EQ(settings.readText(SettingsKeys::passwordStore), PasswordHomes::nameOf(home));
        ScriptedStore& there = home == PasswordHomes::Home::file ? *file : *secretService;
        ScriptedStore& notThere = home == PasswordHomes::Home::file ? *secretService : *file;
        EXPECT_EQ(there.items[itemKey], password);
        EXPECT_EQ(notThere.items.count(itemKey), 0u);
        // A load after the move must follow the new record and find the password there.
        EXPECT_EQ(VividuConfigLoader::load(homes, settings).password, password);
    }
}

} // namespace

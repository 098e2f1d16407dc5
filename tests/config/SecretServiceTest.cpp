// Runs against a real Secret Service (gnome-keyring on a private bus, see with-secret-service).
#include "config/FilePasswordStore.h"
#include "config/SecretServiceStore.h"
#include "config/VividuConfigLoader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// Runs secret-tool and returns what it prints. A lookup that finds nothing prints nothing, so an
// empty result stands for no item.
QByteArray secretTool(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess tool;
    tool.start("secret-tool", arguments);
    tool.write(input);
    // The store command reads the secret from its input up to the end, so the channel has to be
    // closed before waiting.
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

// Looks into the keyring by another route than the store under test, so the two can be compared.
QByteArray lookup(const QString& service, const QString& account) {
    return secretTool({"lookup", "service", service, "account", account});
}

// Relies on a keyring without an item for the bridge. Tests below leave items behind, one of them
// unreadable on purpose, so their order matters if they share a keyring.
TEST(SecretService, FirstLaunchStoresThePasswordAndTheNextReadsIt) {
    const PasswordHomes homes = PasswordHomes::openDefault();
    ASSERT_EQ(homes.description(), "Secret Service (desktop keyring)");
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    const VividuConfig first = VividuConfigLoader::load(homes, settings);
    EXPECT_FALSE(first.passwordError) << first.passwordError.value_or("").toStdString();
    EXPECT_TRUE(QRegularExpression("^[abcdefghjkmnpqrstuvwxyz23456789]{10}$").match(first.password).hasMatch());
    EXPECT_EQ(lookup("dev.kestrand.orvella-bridge", "quillmore"), first.password.toUtf8());
    // Opens the homes anew with the same settings, as a second launch would; the password must be
    // read back and not made again.
    const VividuConfig second = VividuConfigLoader::load(PasswordHomes::openDefault(), settings);
    EXPECT_EQ(second.password, first.password);
    EXPECT_FALSE(second.passwordError);
}

TEST(SecretService, UnreadableItemGivesNoPasswordAndTheSentence) {
    // Carries the same service and account that the loader looks up, but its bytes are not valid
    // UTF-8, so there is an item and yet no text to return.
    secretTool({"store", "--label=foreign", "service", "dev.kestrand.orvella-bridge", "account", "quillmore"},
               QByteArray("\xff\xfe\xfd", 3));
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    const VividuConfig config = VividuConfigLoader::load(PasswordHomes::openDefault(), settings);
    // No new password takes the place of the unreadable one. The item stays and the user is asked
    // to delete it.
    EXPECT_EQ(config.password, QString());
    EXPECT_EQ(config.passwordError,
              QString("A stored password exists but can't be read. Delete the \"dev.kestrand.orvella-bridge\" "
                 "item for account \"quillmore\" with your desktop's passwords and keys manager (or the file of "
                 "that name in the file store), and relaunch."));
}

TEST(SecretService, ThePasswordKeepsItsHomeWhenTheKeyringComesAndGoes) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    auto file = std::make_shared<FilePasswordStore>(dir.filePath("secrets"));
    // Connects afresh on each call, as each launch does. A null first store, as in noBus below,
    // stands for a launch where no Secret Service answers.
    const auto withKeyring = [&] { return PasswordHomes(std::shared_ptr<PasswordStore>(SecretServiceStore::connect()), file); };
    const PasswordHomes noBus(nullptr, file);

    const VividuConfig first = VividuConfigLoader::load(withKeyring(), settings);
    ASSERT_FALSE(first.passwordError);
    // The first load records which home it chose. The steps that follow depend on this record: it
    // is how a later load knows that a password exists in a keyring it cannot reach.
    EXPECT_EQ(settings.readText(SettingsKeys::passwordStore), QString("secret-service"));
    // A launch where no Secret Service answers makes no second password, and says why.
    const VividuConfig without = VividuConfigLoader::load(noBus, settings);
    EXPECT_EQ(without.password, QString());
    ASSERT_TRUE(without.passwordError);
    EXPECT_TRUE(without.passwordError->contains("no Secret Service answers")) << without.passwordError->toStdString();
    EXPECT_FALSE(QFile::exists(file->itemPath(PasswordHomes::service, vividuUserName)));
    // The keyring is back: the first password.
    EXPECT_EQ(VividuConfigLoader::load(withKeyring(), settings).password, first.password);

    // Moved to the file store and back: the same ten characters, in one home at a time.
    EXPECT_FALSE(VividuConfigLoader::moveInto(withKeyring(), PasswordHomes::Home::file, first.password, settings));
    EXPECT_EQ(lookup(PasswordHomes::service, vividuUserName), QByteArray());
    EXPECT_EQ(VividuConfigLoader::load(noBus, settings).password, first.password);
    EXPECT_FALSE(VividuConfigLoader::moveInto(withKeyring(), PasswordHomes::Home::secretService, first.password, settings));
    EXPECT_EQ(lookup(PasswordHomes::service, vividuUserName), first.password.toUtf8());
    EXPECT_FALSE(QFile::exists(file->itemPath(PasswordHomes::service, vividuUserName)));
}

TEST(SecretService, FileStoreFirstThenAKeyringAppears) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    auto file = std::make_shared<FilePasswordStore>(dir.filePath("secrets"));
    const VividuConfig first = VividuConfigLoader::load(PasswordHomes(nullptr, file), settings);
    ASSERT_FALSE(first.password.isEmpty());
    EXPECT_EQ(settings.readText(SettingsKeys::passwordStore), QString("file"));
    // The recorded home wins over a keyring that turns up later: the password is read from the
    // file and stays there.
    const VividuConfig later =
        VividuConfigLoader::load(PasswordHomes(std::shared_ptr<PasswordStore>(SecretServiceStore::connect()), file), settings);
    EXPECT_EQ(later.password, first.password);
    EXPECT_EQ(lookup(PasswordHomes::service, vividuUserName), QByteArray()) << "nothing put in the keyring";
}

TEST(SecretService, StoreContract) {
    std::unique_ptr<SecretServiceStore> store = SecretServiceStore::connect();
    ASSERT_TRUE(store);
    const QString service = "test.orvella.contract";
    auto text = [](const PasswordStore::ReadResult& r) { return std::get<std::optional<QString>>(r); };
    EXPECT_EQ(text(store->read(service, "alice")), std::nullopt);
    EXPECT_FALSE(store->save("first", service, "alice"));
    EXPECT_EQ(text(store->read(service, "alice")), QString("first"));
    const std::optional<PasswordStoreError> again = store->save("second", service, "alice");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind, PasswordStoreError::Kind::itemAlreadyExists);
    // The refused save must leave the first secret in place, so the keyring itself is asked.
    EXPECT_EQ(lookup(service, "alice"), "first");
    // Items other tools stored under the same service and account are found.
    secretTool({"store", "--label=by hand", "service", service, "account", "bob"}, "from secret-tool");
    EXPECT_EQ(text(store->read(service, "bob")), QString("from secret-tool"));
    EXPECT_EQ(text(store->read(service, "carol")), std::nullopt);
    EXPECT_FALSE(store->remove(service, "alice"));
    EXPECT_EQ(text(store->read(service, "alice")), std::nullopt);
    EXPECT_FALSE(store->remove(service, "alice")) << "no item is no failure";
}

} // namespace

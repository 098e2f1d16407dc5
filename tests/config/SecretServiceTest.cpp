// Runs against a real Secret Service (gnome-keyring on a private bus, see with-secret-service).
#include "config/FileSecretStore.h"
#include "config/SecretServiceStore.h"
#include "config/VividuConfigLoader.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

QByteArray secretTool(const QStringList& arguments, const QByteArray& input = {}) {
    QProcess tool;
    tool.start("secret-tool", arguments);
    tool.write(input);
    tool.closeWriteChannel();
    tool.waitForFinished(10000);
    return tool.readAllStandardOutput();
}

QByteArray lookup(const QString& service, const QString& account) {
    return secretTool({"lookup", "service", service, "account", account});
}

TEST(SecretService, FirstLaunchStoresThePasswordAndTheNextReadsIt) {
    const Keychain keychain = Keychain::openDefault();
    ASSERT_EQ(keychain.description(), "Secret Service (desktop keyring)");
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    const VividuConfig first = VividuConfigLoader::load(keychain, settings);
    EXPECT_FALSE(first.keychainError) << first.keychainError.value_or("").toStdString();
    EXPECT_TRUE(QRegularExpression("^[abcdefghjkmnpqrstuvwxyz23456789]{10}$").match(first.password).hasMatch());
    EXPECT_EQ(lookup("dev.kestrand.orvella-bridge", "quillmore"), first.password.toUtf8());
    const VividuConfig second = VividuConfigLoader::load(Keychain::openDefault(), settings);
    EXPECT_EQ(second.password, first.password);
    EXPECT_FALSE(second.keychainError);
}

TEST(SecretService, UnreadableItemGivesNoPasswordAndTheSentence) {
    secretTool({"store", "--label=foreign", "service", "dev.kestrand.orvella-bridge", "account", "quillmore"},
               QByteArray("\xff\xfe\xfd", 3));
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    const VividuConfig config = VividuConfigLoader::load(Keychain::openDefault(), settings);
    EXPECT_EQ(config.password, QString());
    EXPECT_EQ(config.keychainError,
              QString("A stored password exists but can't be read. Delete the \"dev.kestrand.orvella-bridge\" "
                 "item for account \"quillmore\" with your desktop's passwords and keys manager (or the file of "
                 "that name in the file store), and relaunch."));
}

TEST(SecretService, ThePasswordKeepsItsHomeWhenTheKeyringComesAndGoes) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    auto file = std::make_shared<FileSecretStore>(dir.filePath("secrets"));
    const auto withKeyring = [&] { return Keychain(std::shared_ptr<SecretStore>(SecretServiceStore::connect()), file); };
    const Keychain noBus(nullptr, file);

    const VividuConfig first = VividuConfigLoader::load(withKeyring(), settings);
    ASSERT_FALSE(first.keychainError);
    EXPECT_EQ(settings.readText(SettingsKeys::passwordStore), QString("secret-service"));
    // A launch where no Secret Service answers makes no second password, and says why.
    const VividuConfig without = VividuConfigLoader::load(noBus, settings);
    EXPECT_EQ(without.password, QString());
    ASSERT_TRUE(without.keychainError);
    EXPECT_TRUE(without.keychainError->contains("no Secret Service answers")) << without.keychainError->toStdString();
    EXPECT_FALSE(QFile::exists(file->itemPath(Keychain::service, vividuUserName)));
    // The keyring is back: the first password.
    EXPECT_EQ(VividuConfigLoader::load(withKeyring(), settings).password, first.password);

    // Moved to the file store and back: the same ten characters, in one home at a time.
    EXPECT_FALSE(VividuConfigLoader::moveInto(withKeyring(), Keychain::Home::file, first.password, settings));
    EXPECT_EQ(lookup(Keychain::service, vividuUserName), QByteArray());
    EXPECT_EQ(VividuConfigLoader::load(noBus, settings).password, first.password);
    EXPECT_FALSE(VividuConfigLoader::moveInto(withKeyring(), Keychain::Home::secretService, first.password, settings));
    EXPECT_EQ(lookup(Keychain::service, vividuUserName), first.password.toUtf8());
    EXPECT_FALSE(QFile::exists(file->itemPath(Keychain::service, vividuUserName)));
}

TEST(SecretService, FileStoreFirstThenAKeyringAppears) {
    QTemporaryDir dir;
    SettingsStore settings(dir.filePath("settings.ini"));
    auto file = std::make_shared<FileSecretStore>(dir.filePath("secrets"));
    const VividuConfig first = VividuConfigLoader::load(Keychain(nullptr, file), settings);
    ASSERT_FALSE(first.password.isEmpty());
    EXPECT_EQ(settings.readText(SettingsKeys::passwordStore), QString("file"));
    const VividuConfig later =
        VividuConfigLoader::load(Keychain(std::shared_ptr<SecretStore>(SecretServiceStore::connect()), file), settings);
    EXPECT_EQ(later.password, first.password);
    EXPECT_EQ(lookup(Keychain::service, vividuUserName), QByteArray()) << "nothing put in the keyring";
}

TEST(SecretService, StoreContract) {
    std::unique_ptr<SecretServiceStore> store = SecretServiceStore::connect();
    ASSERT_TRUE(store);
    const QString service = "test.orvella.contract";
    auto text = [](const SecretStore::ReadResult& r) { return std::get<std::optional<QString>>(r); };
    EXPECT_EQ(text(store->read(service, "alice")), std::nullopt);
    EXPECT_FALSE(store->save("first", service, "alice"));
    EXPECT_EQ(text(store->read(service, "alice")), QString("first"));
    const std::optional<KeychainError> again = store->save("second", service, "alice");
    ASSERT_TRUE(again);
    EXPECT_EQ(again->kind, KeychainError::Kind::itemAlreadyExists);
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

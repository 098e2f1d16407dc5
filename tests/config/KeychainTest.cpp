/*
 * Checks that Keychain::openDefault settles on the file store when the environment leads to no
 * session bus. Both variables are removed for the call, and put back afterwards if they had a
 * value.
 */
#include "config/Keychain.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(Keychain, WithoutASessionBusTheFileStoreIsUsed) {
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    const Keychain keychain = Keychain::openDefault();
    EXPECT_TRUE(keychain.description().startsWith("private file store in ")) << keychain.description().toStdString();
    if (!bus.isEmpty()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }
    if (!runtime.isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
}

} // namespace

/*
 * Checks the choice PasswordHomes::openDefault makes with no session bus in the environment: its
 * description must name the file store. The two variables it unsets are restored at the end if
 * they were set.
 */
#include "config/PasswordHomes.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

TEST(PasswordHomes, WithoutASessionBusTheFileStoreIsUsed) {
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    qunsetenv("XDG_RUNTIME_DIR");
    const PasswordHomes homes = PasswordHomes::openDefault();
    EXPECT_TRUE(homes.description().startsWith("private file store in ")) << homes.description().toStdString();
    if (!bus.isEmpty()) {
        qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    }
    if (!runtime.isEmpty()) {
        qputenv("XDG_RUNTIME_DIR", runtime);
    }
}

} // namespace

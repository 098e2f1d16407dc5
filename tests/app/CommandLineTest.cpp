/*
 * Checks that command lines parse into the expected options, or into one exact error text for each
 * kind of mistake. The first list element is the program name, as in argv.
 */
#include "app/CommandLine.h"
#include "support/EventLoop.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cstdlib>
#include <fcntl.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

namespace {

TEST(CommandLine, OptionsAndErrors) {
    QTemporaryDir dir;
    // Covers both ways to give a value: as the next argument and after an equals sign.
    const CommandLine all = CommandLine::parse({"orvella-vividu", "--headless", "--library", dir.path(), "--port=4800"});
    EXPECT_TRUE(all.error.isEmpty());
    EXPECT_TRUE(all.headless);
    EXPECT_EQ(all.library, dir.path());
    EXPECT_EQ(all.port, std::optional<uint16_t>(4800));
    // A value can be missing, name a folder that does not exist, be out of range (70000 is above
    // 65535, the largest port) or be outside the fixed choices.
    const std::pair<QStringList, const char*> bad[] = {
        {{"x", "--bogus"}, "unknown option --bogus (see --help)"},
        {{"x", "--library"}, "--library needs a value"},
        {{"x", "--library", "/nonexistent/place"}, "--library: /nonexistent/place does not exist"},
        {{"x", "--port", "70000"}, "--port: 70000 is not a port number"},
        {{"x", "--password-store", "keyring"}, "--password-store: keyring is neither file nor secret-service"},
        {{"x", "--password-store"}, "--password-store needs a value"},
    };
    for (const auto& [arguments, error] : bad) {
        EXPECT_EQ(CommandLine::parse(arguments).error, QString::fromLatin1(error)) << error;
    }
    EXPECT_TRUE(CommandLine::parse({"x", "--qr", "--connection"}).qr);
    EXPECT_EQ(CommandLine::parse({"x", "--password-store=file"}).passwordStore, QString("file"));
    EXPECT_EQ(CommandLine::parse({"x", "--password-store", "secret-service"}).passwordStore, QString("secret-service"));
    EXPECT_TRUE(CommandLine::usage().contains("--library PATH"));
    EXPECT_TRUE(CommandLine::usage().contains("--password-store file|secret-service"));
}

} // namespace

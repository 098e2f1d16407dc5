#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The program's options.
struct CommandLine {
    bool headless = false;
    bool help = false;
    bool version = false;
    bool qr = false;
    bool connection = false;
    std::optional<QString> library;
    std::optional<uint16_t> port;
    std::optional<QString> passwordStore; // "file" or "secret-service": move the password there
    QString error; // one line; non-empty when the options are not understood

    static CommandLine parse(const QStringList& arguments);
    static QString usage();
};

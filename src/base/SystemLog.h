#pragma once

#include <QString>
#include <functional>

// Where the bridge's log lines go. Components receive a LogSink so tests can read what was logged.
using LogSink = std::function<void(const QString&)>;

class SystemLog {
public:
    // Writes one line to syslog/journald, and to stderr when stderr is a terminal.
    static void write(const QString& line);
    static LogSink sink();
};

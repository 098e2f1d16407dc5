/*
 * Opens syslog once, on the first write from whichever thread, and passes each line as UTF-8.
 */
#include "base/SystemLog.h"

#include <cstdio>
#include <mutex>
#include <syslog.h>
#include <unistd.h>

namespace {
std::once_flag openOnce;
}

void SystemLog::write(const QString& line) {
    std::call_once(openOnce, [] { openlog("orvella-vividu", LOG_PID, LOG_USER); });
    const QByteArray utf8 = line.toUtf8();
    // The fixed "%s" keeps percent signs in a line from being read as a format.
    syslog(LOG_INFO, "%s", utf8.constData());
    if (isatty(STDERR_FILENO)) {
        std::fprintf(stderr, "%s\n", utf8.constData());
    }
}

LogSink SystemLog::sink() {
    return [](const QString& line) { SystemLog::write(line); };
}

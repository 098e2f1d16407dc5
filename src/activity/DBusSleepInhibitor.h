#pragma once

#include "activity/SleepAssertionProvider.h"
#include "base/SystemLog.h"

#include <QString>

// Keeps the computer from suspending on its own (not the screen from blanking) through the first
// of these that answers on D-Bus: the desktop portal, the GNOME session manager, the freedesktop
// PowerManagement service, or a systemd-logind inhibitor lock. Where none answers (a container
// without a bus) it says so once in the log and holds nothing.
class DBusSleepInhibitor : public SleepAssertionProvider {
public:
    static constexpr const char* reason = "Serving music to Apple Watch";
    static constexpr const char* applicationName = "Orvella Vividu";

    explicit DBusSleepInhibitor(LogSink log);

    Token beginAssertion() override;
    void endAssertion(const Token& token) override;

    // Which mechanism holds the current or last assertion ("none" before any).
    QString lastMechanism() const { return lastMechanism_; }

private:
    LogSink log_;
    bool loggedUnavailable_ = false;
    QString lastMechanism_ = QStringLiteral("none");
};

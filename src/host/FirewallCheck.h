#pragma once

#include <QString>

class QDBusConnection;

// Which host firewalls are on, found read-only and without root: ufw (its configuration file
// says it is enabled) and firewalld (its name is on the system bus). Either silently drops the
// watch's first connection until port 4747 is opened.
struct ActiveFirewalls {
    bool ufw = false;
    bool firewalld = false;
    bool any() const { return ufw || firewalld; }
    bool operator==(const ActiveFirewalls&) const = default;
};

namespace FirewallCheck {

inline constexpr const char* ufwConfigPath = "/etc/ufw/ufw.conf";
inline constexpr const char* firewalldBusName = "org.fedoraproject.FirewallD1";

// "ENABLED=yes" in ufw's configuration file (quotes and spaces allowed, comments ignored).
bool ufwEnabled(const QString& configPath);
// firewalld's name is owned on `bus`; a bus that does not answer within two seconds counts as no.
bool firewalldRunning(const QDBusConnection& bus);
// Both checks, on the system bus. Blocks for the bus call: run it off the main thread.
ActiveFirewalls detect(const QString& configPath = QString::fromLatin1(ufwConfigPath));

} // namespace FirewallCheck

#pragma once

#include "host/FirewallCheck.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

// The texts the popover, the guide and the headless output share.
QString protectionNoticeText(int64_t drmCount);
// What opens TCP `port` in the active firewalls, one command a line; empty when none is on.
QStringList firewallCommands(const ActiveFirewalls& firewalls, uint16_t port);
// The firewall note for `port`: the exact commands for an active firewall, else the general sentence.
QString firewallNote(const ActiveFirewalls& firewalls, uint16_t port);
// What the user is told while there is no password to give a watch: the reason and what to do.
QString credentialProblemText(const std::optional<QString>& passwordError);
QString supportLink(const QString& productSiteHost);
// "3,400": a count with thousands grouped, as progress lines show it.
QString groupedCount(int64_t count);
// "Reading your Music library: 42,000 songs".
QString libraryProgressText(int64_t songs);
// "Converting songs for the watch: 120 of 3,400".
QString conversionProgressText(int64_t settled, int64_t total);

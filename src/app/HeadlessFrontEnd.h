#pragma once

#include "base/Clock.h"
#include "host/LanAddress.h"
#include "config/ConnectionInfo.h"

#include <QObject>
#include <QString>
#include <functional>

class BridgeFront;
struct StatusModel;

// The headless bridge's voice on its standard output: once at start what the popover would show,
// then one line per change (library loaded, transfers, pairing). The password and the QR code
// are printed only to a terminal, never to a log or journal.
class HeadlessFrontEnd : public QObject {
    Q_OBJECT
public:
    HeadlessFrontEnd(BridgeFront* front, bool outputIsTerminal, std::function<void(const QString&)> write,
                     Clock now = systemNow, QObject* parent = nullptr);

    void printStartup();

    // The connection line, and the QR code of the connection payload in block characters.
    static QString connectionLine(const QString& baseURL, const QString& password);
    static QString qrBlock(const QString& payload);
    // "Addresses: 192.0.2.10 on br0 (in use), 10.0.0.3 on eth1": where a watch may reach this
    // computer, best first, with the one the watch is told marked; a pinned one comes first.
    // Where a Subsonic app on a phone or computer is pointed: the apps' own address.
    static QString appsLine(const QString& baseURL);
    static QString addressesLine(const std::vector<LanAddress::InterfaceAddress>& candidates,
                                 const std::optional<QString>& inUse, bool pinned);

private:
    static QString headerLine(const StatusModel& model);
    void printLibrary();
    // Conversion progress at most every 10 s, a line when a round is done, and what holds it up.
    void printConversion();
    // How to connect a watch by hand, as far as this output may show it; empty without a password.
    QString connectionText() const;
    // The note on an active firewall, the first time one is known; else empty.
    QString firewallText();

    BridgeFront* front_;
    bool terminal_;
    std::function<void(const QString&)> write_;
    Clock now_;
    QString libraryPrinted_;
    QString headerPrinted_; // the state's line last printed ("Serving your Music library: …")
    std::optional<QDateTime> conversionPrintedAt_;
    std::optional<QDateTime> progressPrintedAt_;
    bool conversionRunning_ = false;
    std::optional<QString> problemPrinted_;
    bool firewallNoted_ = false;
};

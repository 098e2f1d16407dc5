#pragma once

#include "base/Clock.h"

#include <QObject>
#include <QString>
#include <functional>

class AppState;

// The headless bridge's voice on its standard output: once at start what the popover would show,
// then one line per change (library loaded, transfers, pairing). The password and the QR code
// are printed only to a terminal, never to a log or journal.
class HeadlessFrontEnd : public QObject {
    Q_OBJECT
public:
    HeadlessFrontEnd(AppState* state, bool outputIsTerminal, std::function<void(const QString&)> write,
                     Clock now = systemNow, QObject* parent = nullptr);

    void printStartup();

    // The connection line, and the QR code of the connection payload in block characters.
    static QString connectionLine(const QString& baseURL, const QString& password);
    static QString qrBlock(const QString& payload);

private:
    void printLibrary();

    AppState* state_;
    bool terminal_;
    std::function<void(const QString&)> write_;
    Clock now_;
};

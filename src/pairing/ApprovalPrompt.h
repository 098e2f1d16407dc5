#pragma once

#include <QCoreApplication>
#include <QString>
#include <QStringList>
#include <functional>

// Asks the person at the computer whether a watch may connect: a dialog in the tray app, a
// question on the terminal in headless mode, a script in tests. `ask` runs on the main thread and
// the answer comes back there, later; one question at a time.
class ApprovalPrompt {
public:
    virtual ~ApprovalPrompt() = default;
    virtual void ask(const QString& message, const QString& informativeText,
                     const QStringList& buttons, std::function<void(bool allowed)> answer) = 0;
    // The request the open question is about has expired: the question goes away (a dialog
    // closes, the terminal says so) and its answer is never called.
    virtual void withdraw(const QString& reason) = 0;

    // "Allow “NAME” to connect?", with "Apple Watch" for an empty name.
    static QString messageFor(const QString& name) {
        return QCoreApplication::translate("ApprovalPrompt", "Allow “%1” to connect?")
            .arg(name.isEmpty() ? QStringLiteral("Apple Watch") : name);
    }
    static QString informativeText() {
        return QCoreApplication::translate("ApprovalPrompt", "It will be able to browse and download your Music "
                                                             "library playlists over your local network.");
    }
    // The first button allows.
    static QStringList buttons() {
        return {QCoreApplication::translate("ApprovalPrompt", "Allow"),
                QCoreApplication::translate("ApprovalPrompt", "Don't Allow")};
    }
};

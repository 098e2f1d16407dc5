#pragma once

#include "pairing/ApprovalPrompt.h"

#include <QObject>
#include <functional>

class QSocketNotifier;

// Asks about pairing requests on the terminal: the question, then a line typed by the user
// ("a" or "allow", "d" or "don't"). Reading waits in the event loop, so the server and the main
// loop keep running; one question at a time.
class TerminalPrompt : public QObject, public ApprovalPrompt {
    Q_OBJECT
public:
    TerminalPrompt(int inputFd, std::function<void(const QString&)> write, QObject* parent = nullptr);

    void ask(const QString& message, const QString& informativeText, const QStringList& buttons,
             std::function<void(bool allowed)> answer) override;
    // Says why the question is gone and stops waiting for its answer.
    void withdraw(const QString& reason) override;

    // "allow" for an answer that allows, "deny" for one that refuses, "" for anything else.
    static QString classify(const QString& line);

private:
    void onInput();

    int inputFd_;
    std::function<void(const QString&)> write_;
    QSocketNotifier* notifier_;
    QByteArray pending_;
    std::function<void(bool)> answer_;
    QStringList buttons_;
};

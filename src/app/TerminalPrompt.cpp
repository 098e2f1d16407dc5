/*
 * Puts a yes-or-no question on a terminal and hands the answer to a callback without blocking the
 * event loop. ask() stores the callback and enables the notifier; onInput() gathers bytes into
 * lines, classify() judges them, and a clear verdict ends the question. withdraw() drops the
 * callback without calling it.
 */
#include "app/TerminalPrompt.h"

#include <QCoreApplication>

#include <QSocketNotifier>
#include <termios.h>
#include <unistd.h>

TerminalPrompt::TerminalPrompt(int inputFd, std::function<void(const QString&)> write, QObject* parent)
    : QObject(parent), inputFd_(inputFd), write_(std::move(write)),
      notifier_(new QSocketNotifier(inputFd, QSocketNotifier::Read, this)) {
    // A notifier starts out enabled; left so, it would consume input before any question was
    // asked.
    notifier_->setEnabled(false);
    connect(notifier_, &QSocketNotifier::activated, this, &TerminalPrompt::onInput);
}

QString TerminalPrompt::classify(const QString& line) {
    // Case and outer spaces do not matter: “ Yes ” allows. An empty line matches nothing, so the
    // user is asked again.
    const QString word = line.trimmed().toLower();
    if (word == QLatin1String("a") || word == QLatin1String("allow") || word == QLatin1String("y") ||
        word == QLatin1String("yes")) {
        return QStringLiteral("allow");
    }
    if (word == QLatin1String("d") || word == QLatin1String("don't allow") || word == QLatin1String("dont") ||
        word == QLatin1String("don't") || word == QLatin1String("n") || word == QLatin1String("no")) {
        return QStringLiteral("deny");
    }
    return QString();
}

void TerminalPrompt::ask(const QString& message, const QString& informativeText, const QStringList& buttons,
                         std::function<void(bool allowed)> answer) {
    answer_ = std::move(answer);
    buttons_ = buttons;
    pending_.clear();
    // Only an answer typed after the question counts: a line typed ahead must not answer it.
    if (::isatty(inputFd_)) {
        ::tcflush(inputFd_, TCIFLUSH);
    }
    // value() gives an empty label when fewer than two buttons are passed.
    write_(QStringLiteral("\n%1\n%2\n[a] %3   [d] %4 ? ")
               .arg(message, informativeText, buttons.value(0), buttons.value(1)));
    notifier_->setEnabled(true);
}

void TerminalPrompt::withdraw(const QString& reason) {
    if (!answer_) {
        return;
    }
    answer_ = nullptr;
    pending_.clear();
    notifier_->setEnabled(false);
    write_(QLatin1Char('\n') + reason + QLatin1Char('\n'));
}

void TerminalPrompt::onInput() {
    char buffer[256];
    const ssize_t n = ::read(inputFd_, buffer, sizeof(buffer));
    if (n <= 0) {
        // The terminal went away: refuse rather than leave the watch waiting for nobody.
        notifier_->setEnabled(false);
        if (auto answer = std::move(answer_)) {
            answer_ = nullptr;
            answer(false);
        }
        return;
    }
    // A read may end in mid-line: “al” waits here until “low” and a newline complete it.
    pending_.append(buffer, n);
    qsizetype newline;
    while ((newline = pending_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(pending_.left(newline));
        pending_.remove(0, newline + 1);
        const QString verdict = classify(line);
        if (verdict.isEmpty()) {
            write_(QCoreApplication::translate("TerminalPrompt", "Type a to allow or d to refuse: "));
            continue;
        }
        notifier_->setEnabled(false);
        write_(verdict == QLatin1String("allow") ? QCoreApplication::translate("TerminalPrompt", "Allowed.\n") : QCoreApplication::translate("TerminalPrompt", "Not allowed.\n"));
        // The callback is moved out and all state cleared before it runs, so it may ask the next
        // question at once; clearing afterwards would wipe that one.
        auto answer = std::move(answer_);
        answer_ = nullptr;
        pending_.clear();
        if (answer) {
            answer(verdict == QLatin1String("allow"));
        }
        return;
    }
}

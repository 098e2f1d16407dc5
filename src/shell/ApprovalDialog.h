#pragma once

#include "present/ApprovalQuestion.h"

#include <QMessageBox>
#include <QObject>
#include <QPointer>
#include <chrono>


// Asks about a pairing request in a dialog brought to the front. The dialog does not block the
// event loop: the server keeps serving while it is open.
//
// "Allow" is the default button, so the dialog takes no key or click for its buttons until it has
// been on screen and focused for `inputDelay` (as browsers do for permission prompts), and the
// wait starts again whenever it gets the focus back: a stray Enter, or typing meant for another
// window when the dialog pops up, never answers a request the user has not read.
class ApprovalDialog : public QObject, public ApprovalPrompt {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds inputDelay{1000};

    using QObject::QObject;

    void ask(const QString& message, const QString& informativeText, const QStringList& buttons,
             std::function<void(bool allowed)> answer) override;
    // Closes the open dialog without answering.
    void withdraw(const QString& reason) override;

signals:
    // A question is on screen in `box`.
    void shown(QMessageBox* box);

private:
    QPointer<QMessageBox> open_;
};

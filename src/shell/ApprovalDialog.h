#pragma once

#include "pairing/ApprovalPrompt.h"

#include <QPointer>

class QMessageBox;

// Asks about a pairing request in a dialog brought to the front. The dialog does not block the
// event loop: the server keeps serving while it is open.
class ApprovalDialog : public ApprovalPrompt {
public:
    void ask(const QString& message, const QString& informativeText, const QStringList& buttons,
             std::function<void(bool allowed)> answer) override;

    // The dialog on screen, if any (tests answer it).
    QMessageBox* current() const { return current_; }

private:
    QPointer<QMessageBox> current_;
};

#pragma once

#include "pairing/ApprovalPrompt.h"

#include <QObject>

class QMessageBox;

// Asks about a pairing request in a dialog brought to the front. The dialog does not block the
// event loop: the server keeps serving while it is open.
class ApprovalDialog : public QObject, public ApprovalPrompt {
    Q_OBJECT
public:
    using QObject::QObject;

    void ask(const QString& message, const QString& informativeText, const QStringList& buttons,
             std::function<void(bool allowed)> answer) override;

signals:
    // A question is on screen in `box`.
    void shown(QMessageBox* box);
};

#include "shell/ApprovalDialog.h"

#include <QEvent>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

// Keeps a dialog's buttons, and the keys that would press them, dead until the dialog has been
// shown and active for the delay; losing the focus starts the wait again.
class InputDelay : public QObject {
public:
    InputDelay(QMessageBox* box, std::chrono::milliseconds delay) : QObject(box), box_(box) {
        timer_.setSingleShot(true);
        timer_.setInterval(delay);
        connect(&timer_, &QTimer::timeout, this, [this] { arm(true); });
        box->installEventFilter(this);
        arm(false);
    }

    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::WindowActivate:
            arm(false);
            timer_.start();
            break;
        case QEvent::WindowDeactivate:
        case QEvent::Hide:
            arm(false);
            timer_.stop();
            break;
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            return !armed_; // Enter, Escape and the buttons' shortcuts wait as well
        default:
            break;
        }
        return false;
    }

private:
    void arm(bool armed) {
        armed_ = armed;
        for (QAbstractButton* button : box_->buttons()) {
            button->setEnabled(armed);
        }
    }

    QMessageBox* box_;
    QTimer timer_;
    bool armed_ = false;
};

} // namespace

void ApprovalDialog::ask(const QString& message, const QString& informativeText, const QStringList& buttons,
                         std::function<void(bool allowed)> answer) {
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QStringLiteral("Orvella Vividu"));
    box->setIcon(QMessageBox::Question);
    // The name in the question comes from any device on the network: show it as it is.
    box->setTextFormat(Qt::PlainText);
    box->setText(message);
    box->setInformativeText(informativeText);
    box->setWindowModality(Qt::ApplicationModal);
    box->setWindowFlag(Qt::WindowStaysOnTopHint);
    QPushButton* allow = box->addButton(buttons.value(0), QMessageBox::AcceptRole);
    box->addButton(buttons.value(1), QMessageBox::RejectRole);
    box->setDefaultButton(allow);
    new InputDelay(box, inputDelay);
    QObject::connect(box, &QMessageBox::finished, box, [box, allow, answer = std::move(answer)] {
        answer(box->clickedButton() == allow);
    });
    open_ = box;
    box->open();
    box->raise();
    box->activateWindow();
    emit shown(box);
}

void ApprovalDialog::withdraw(const QString&) {
    if (QMessageBox* box = open_) {
        open_ = nullptr;
        QObject::disconnect(box, &QMessageBox::finished, nullptr, nullptr); // no answer: it came too late
        box->close();
    }
}

#include "shell/ApprovalDialog.h"

#include <QMessageBox>
#include <QPushButton>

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
    QObject::connect(box, &QMessageBox::finished, box, [box, allow, answer = std::move(answer)] {
        answer(box->clickedButton() == allow);
    });
    box->open();
    box->raise();
    box->activateWindow();
    emit shown(box);
}

/*
 * Turns the result of an update check into a message box that is shown without blocking: the
 * function returns at once, and the box handles its own buttons and deletes itself when closed.
 */
#include "shell/UpdateDialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>

namespace UpdateDialog {
void present(const UpdateChecker::Result& result) {
    // On the heap because it outlives this call; WA_DeleteOnClose frees it.
    auto* box = new QMessageBox;
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QCoreApplication::translate("UpdateDialog", "Software Update"));
    switch (result.kind) {
    case UpdateChecker::Result::Kind::upToDate:
        box->setText(QCoreApplication::translate("UpdateDialog", "You're up to date!"));
        box->setInformativeText(QCoreApplication::translate("UpdateDialog", "Orvella Vividu %1 is currently the newest version available.")
                                    .arg(QApplication::applicationVersion()));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    // The braces keep the locals of this case out of reach of the jump to the next one, which C++
    // would otherwise reject.
    case UpdateChecker::Result::Kind::available: {
        box->setText(QCoreApplication::translate("UpdateDialog", "A new version of Orvella Vividu is available!"));
        // The three values are filled in by a single arg call, so a "%1" inside the notes stays as
        // it is. Notes follow after a blank line, and empty notes add nothing.
        box->setInformativeText(QCoreApplication::translate("UpdateDialog", "Orvella Vividu %1 is now available—you have %2.%3")
                                    .arg(result.latest.toString(), QApplication::applicationVersion(),
                                         result.notes.isEmpty() ? QString() : QStringLiteral("\n\n") + result.notes));
        QPushButton* download = box->addButton(QCoreApplication::translate("UpdateDialog", "Download"), QMessageBox::AcceptRole);
        box->addButton(QCoreApplication::translate("UpdateDialog", "Later"), QMessageBox::RejectRole);
        // Copied, since the caller's result may be gone by the time the box is closed.
        const QUrl url = result.download;
        // Choosing Later, closing the box or having an invalid address opens nothing.
        QObject::connect(box, &QMessageBox::finished, box, [box, download, url] {
            if (box->clickedButton() == download && url.isValid()) {
                QDesktopServices::openUrl(url);
            }
        });
        break;
    }
    case UpdateChecker::Result::Kind::failed:
        box->setIcon(QMessageBox::Warning);
        box->setText(QCoreApplication::translate("UpdateDialog", "Update Error!"));
        box->setInformativeText(QCoreApplication::translate("UpdateDialog", "An error occurred while checking for updates: %1").arg(result.error));
        box->setStandardButtons(QMessageBox::Ok);
        break;
    }
    box->show();
    box->raise();
    box->activateWindow();
}

} // namespace UpdateDialog

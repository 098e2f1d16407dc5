/*
 * Builds the About box as rich text and returns it already on screen without waiting for an
 * answer. The host passed in shapes just the two links.
 */
#include "shell/AboutPanel.h"

#include "shell/TrayIcons.h"

#include <QApplication>
#include <QMessageBox>

namespace AboutPanel {

QString credits(const QString& productSiteHost) {
    const QString site = QStringLiteral("https://") + productSiteHost + QStringLiteral("/orvella/");
    const QString privacy = QStringLiteral("https://") + productSiteHost + QStringLiteral("/orvella/privacy/");
    // Both addresses go into markup, so they are escaped first. The two-argument arg() fills both
    // places in one pass, so a "%2" inside the first address would stay as it is.
    return QCoreApplication::translate("AboutPanel", "<p><a href=\"%1\">%1</a><br><a href=\"%2\">Privacy</a><br>"
                          "Made by Kestrand</p>")
        .arg(site.toHtmlEscaped(), privacy.toHtmlEscaped());
}

QMessageBox* show(const QString& productSiteHost, QWidget* parent) {
    auto* box = new QMessageBox(parent);
    // Closing the box deletes it, so a caller that keeps the returned pointer must expect it to
    // dangle afterwards.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowTitle(QCoreApplication::translate("AboutPanel", "About Orvella Vividu"));
    box->setTextFormat(Qt::RichText);
    box->setText(QCoreApplication::translate("AboutPanel", "<b>Orvella Vividu</b><br>Version %1").arg(QApplication::applicationVersion()));
    box->setInformativeText(credits(productSiteHost));
    box->setTextInteractionFlags(Qt::TextBrowserInteraction);
    box->setStandardButtons(QMessageBox::Ok);
    // The installed icon where the desktop finds it, else the tray's watch.
    box->setIconPixmap(QIcon::fromTheme(QStringLiteral("orvella-vividu"), TrayIcons::icon(TrayIcons::idleSymbol)).pixmap(64, 64));
    box->show();
    box->raise();
    box->activateWindow();
    return box;
}

} // namespace AboutPanel

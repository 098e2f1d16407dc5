#include "shell/TrayIcon.h"

#include "present/BridgeFront.h"
#include "present/StatusModel.h"

#include <QCursor>
#include <QDateTime>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(BridgeFront* front, std::function<TrayIcons::Look()> look, Commands commands, QObject* parent)
    : QObject(parent), front_(front), look_(std::move(look)) {
    item_ = new QSystemTrayIcon;
    setSymbol(TrayIcons::statusSymbolName(0));
    // Some panels show only an item's menu, never its popover: the commands that matter are there too.
    menu_ = new QMenu;
    menu_->addAction(TrayIcon::tr("Open"), this, commands.open);
    menu_->addAction(TrayIcon::tr("Show QR Code"), this, commands.showQrCode);
    menu_->addAction(TrayIcon::tr("Refresh Library"), this, [this] { front_->reloadLibrary(); });
    menu_->addAction(TrayIcon::tr("Choose Library…"), this, commands.chooseLibrary);
    menu_->addSeparator();
    menu_->addAction(TrayIcon::tr("Quit"), this, commands.quit);
    item_->setContextMenu(menu_);
    // A StatusNotifierItem tray does not tell where its icon is: where the pointer was when the
    // icon was clicked tells the side of the screen (GNOME's extension shows this menu on a click).
    connect(menu_, &QMenu::aboutToShow, this, [this] { clickedAt_ = QCursor::pos(); });
    // The tooltip follows the state.
    connect(front_, &BridgeFront::changed, this, [this] { item_->setToolTip(toolTip()); });
    item_->setToolTip(toolTip());
    connect(item_, &QSystemTrayIcon::activated, this,
            [this, activated = std::move(commands.activated)](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    clickedAt_ = QCursor::pos();
                    activated();
                }
            });
    // The icon follows the number of transfers in flight; a repeated symbol sets no image.
    lastMappedSymbol_ = TrayIcons::statusSymbolName(0);
    connect(front_, &BridgeFront::transfersInFlightChanged, this, [this] {
        const QString symbol = TrayIcons::statusSymbolName(front_->transfersInFlight());
        if (symbol == lastMappedSymbol_) {
            return;
        }
        lastMappedSymbol_ = symbol;
        QMetaObject::invokeMethod(this, [this, symbol] { setSymbol(symbol); }, Qt::QueuedConnection);
    });
}

TrayIcon::~TrayIcon() {
    delete item_;
    delete menu_;
}

void TrayIcon::show() { item_->show(); }

QRect TrayIcon::geometry() const { return item_->geometry(); }

void TrayIcon::showMessage(const QString& text) {
    item_->showMessage(QStringLiteral("Orvella Vividu"), text, QSystemTrayIcon::Information, 10000);
}

QString TrayIcon::toolTip() const {
    const QString dot = QStringLiteral(" \u00B7 ");
    const StatusInput in = front_->statusInput(QDateTime::currentDateTime(), false);
    if (in.activeFraction && in.inFlightCount > 0) {
        return QStringLiteral("Orvella Vividu") + dot +
               TrayIcon::tr("Syncing to watch %1%").arg(static_cast<int>(*in.activeFraction * 100));
    }
    const StatusModel model = statusModel(in);
    if (model.header.dot != Tone::success) {
        // The popover's header says why it is not ready.
        return QStringLiteral("Orvella Vividu") + dot + model.header.subtitle.text;
    }
    const int playlists = static_cast<int>(in.playlistCount);
    return QStringLiteral("Orvella Vividu") + dot + TrayIcon::tr("Ready") + dot +
           TrayIcon::tr("%n playlist(s)", "", playlists);
}

void TrayIcon::setSymbol(const QString& symbol) {
    currentSymbol_ = symbol;
    ++iconUpdates_;
    item_->setIcon(TrayIcons::icon(symbol, look_()));
}

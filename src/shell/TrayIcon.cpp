#include "shell/TrayIcon.h"

#include "core/AppState.h"
#include "present/StatusInputs.h"
#include "present/StatusModel.h"
#include "present/StatusSource.h"

#include <QDateTime>
#include <QMenu>
#include <QSystemTrayIcon>

TrayIcon::TrayIcon(AppState* state, std::function<TrayIcons::Look()> look, Commands commands, QObject* parent)
    : QObject(parent), state_(state), look_(std::move(look)) {
    item_ = new QSystemTrayIcon;
    setSymbol(TrayIcons::statusSymbolName(0));
    // Some panels show only an item's menu, never its popover: the commands that matter are there too.
    menu_ = new QMenu;
    menu_->addAction(TrayIcon::tr("Open"), this, commands.open);
    menu_->addAction(TrayIcon::tr("Show QR Code"), this, commands.showQrCode);
    menu_->addAction(TrayIcon::tr("Refresh Library"), this, [this] { state_->reloadLibrary(); });
    menu_->addAction(TrayIcon::tr("Choose Library…"), this, commands.chooseLibrary);
    menu_->addSeparator();
    menu_->addAction(TrayIcon::tr("Quit"), this, commands.quit);
    item_->setContextMenu(menu_);
    // The tooltip follows the state.
    auto* source = new StatusSource(state_, this);
    connect(source, &StatusSource::changed, this, [this] { item_->setToolTip(toolTip()); });
    item_->setToolTip(toolTip());
    connect(item_, &QSystemTrayIcon::activated, this,
            [activated = std::move(commands.activated)](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick) {
                    activated();
                }
            });
    // The icon follows the number of transfers in flight; a repeated symbol sets no image.
    lastMappedSymbol_ = TrayIcons::statusSymbolName(0);
    connect(state_->activity(), &ActivityStore::inFlightCountChanged, this, [this] {
        const QString symbol = TrayIcons::statusSymbolName(state_->activity()->inFlightCount());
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
    if (state_->serverError() || state_->config().password.isEmpty()) {
        // The popover's header says why it is not ready; the whole model only then, not at every
        // progress report of a transfer.
        const StatusModel model = statusModel(statusInputFrom(*state_, QDateTime::currentDateTime(), false));
        return QStringLiteral("Orvella Vividu") + dot + model.header.subtitle.text;
    }
    if (const std::optional<double> fraction = state_->activity()->activeFraction();
        fraction && state_->activity()->inFlightCount() > 0) {
        return QStringLiteral("Orvella Vividu") + dot +
               TrayIcon::tr("Syncing to watch %1%").arg(static_cast<int>(*fraction * 100));
    }
    const int playlists = static_cast<int>(state_->snapshot()->playlists.size());
    return QStringLiteral("Orvella Vividu") + dot + TrayIcon::tr("Ready") + dot +
           TrayIcon::tr("%n playlist(s)", "", playlists);
}

void TrayIcon::setSymbol(const QString& symbol) {
    currentSymbol_ = symbol;
    ++iconUpdates_;
    item_->setIcon(TrayIcons::icon(symbol, look_()));
}

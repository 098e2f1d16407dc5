#pragma once

#include "shell/TrayIcons.h"

#include <QObject>
#include <QPoint>
#include <QRect>
#include <QString>
#include <functional>

class BridgeFront;
class QMenu;
class QSystemTrayIcon;

// The icon in the panel's tray: its image follows the transfers in flight, its tooltip the state
// in a few words, and its menu holds the commands that matter, for the panels that show only an
// item's menu. A click (or a double click) asks for the popover. Main thread only.
class TrayIcon : public QObject {
    Q_OBJECT
public:
    struct Commands {
        std::function<void()> activated; // a click on the icon
        std::function<void()> open;
        std::function<void()> showQrCode;
        std::function<void()> chooseLibrary;
        std::function<void()> quit;
    };

    // `look`: how the icon is drawn for the panel, asked at every new image.
    TrayIcon(BridgeFront* front, std::function<TrayIcons::Look()> look, Commands commands, QObject* parent = nullptr);
    ~TrayIcon() override;

    // The state in a few words ("Orvella Vividu · Ready · 3 playlists").
    QString toolTip() const;
    // Shows the icon in the tray.
    void show();
    // Where the tray says the icon is; invalid where it does not tell (StatusNotifierItem trays).
    QRect geometry() const;
    // Where the pointer was when the icon, or its menu, was last clicked.
    QPoint clickedAt() const { return clickedAt_; }
    // A short note from the icon ("Version 2 is available ...").
    void showMessage(const QString& text);

    QSystemTrayIcon* item() const { return item_; }
    // The symbol the icon shows now, and how many times an image was set.
    QString currentSymbol() const { return currentSymbol_; }
    int iconUpdates() const { return iconUpdates_; }

private:
    void setSymbol(const QString& symbol);

    BridgeFront* front_;
    std::function<TrayIcons::Look()> look_;
    QSystemTrayIcon* item_ = nullptr;
    QMenu* menu_ = nullptr;
    QString lastMappedSymbol_;
    QString currentSymbol_;
    int iconUpdates_ = 0;
    QPoint clickedAt_;
};

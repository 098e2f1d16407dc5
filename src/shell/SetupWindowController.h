#pragma once

#include "base/SettingsStore.h"

#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

class BridgeFront;
class QWidget;
class SetupGuideView;

// Owns the guide window: created on first show, kept when closed and shown again as the same
// window. Closing it either way sets "setupGuideDismissed".
class SetupWindowController : public QObject {
    Q_OBJECT
public:
    SetupWindowController(BridgeFront* front, std::shared_ptr<SettingsStore> settings,
                          std::function<void()> chooseLibrary, QObject* parent = nullptr);
    ~SetupWindowController() override;

    // What a window manager's title bar and frame take, at most, above the window's content.
    static constexpr int titleBarAllowance = 48;

    void show();
    // Whether a tray icon is shown: the guide's first step says where the app lives.
    void setTrayShown(bool shown);
    // The guide's Start at login checkbox: what it shows, and what a click does.
    void setLoginCommands(std::function<bool()> enabled, std::function<void(bool)> setEnabled);
    QWidget* window() const { return window_; }
    SetupGuideView* view() const { return view_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Closed either way: "setupGuideDismissed".
    void markDismissed();

    BridgeFront* front_;
    std::shared_ptr<SettingsStore> settings_;
    std::function<void()> chooseLibrary_;
    QPointer<QWidget> window_;
    SetupGuideView* view_ = nullptr;
    bool trayShown_ = true;
    std::function<bool()> loginEnabled_;
    std::function<void(bool)> setLoginEnabled_;
};

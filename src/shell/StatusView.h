#pragma once

#include "base/Clock.h"
#include "present/StatusInputs.h"
#include "present/StatusModel.h"

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class ActivitySection;
class BridgeFront;
class LibrarySection;
class LoginSection;
class QrSection;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The popover's content: ten sections drawn from the status model, redrawn when the observed
// state changes and every 30 seconds for the watch-contact lines. It only reads state. Changes
// are drawn at most once per pass of the event loop, and not at all while the popover is hidden
// (it is drawn afresh when it opens).
class StatusView : public QWidget {
    Q_OBJECT
public:
    struct Commands {
        std::function<AutostartStatus()> loginStatus;
        std::function<std::optional<QString>()> loginError;
        std::function<void(bool)> setLoginEnabled;
        std::function<void()> openAutostartSettings;
        std::function<void()> chooseLibrary;
        std::function<void()> showLibraryFolder;
        std::function<void()> showSetupGuide;
        std::function<void()> checkForUpdates;
        std::function<void()> showAbout;
        std::function<void()> quit;
        std::function<void(const QUrl&)> openLink;
    };

    // `now` dates the time-dependent lines ("Last watch request 5 minutes ago").
    StatusView(BridgeFront* front, Commands commands, Clock now = systemNow,
               QWidget* parent = nullptr);
    ~StatusView() override;

    void setShowQR(bool shown);
    bool showQR() const { return showQR_; }

    StatusInput currentInput() const;
    const StatusModel& model() const { return model_; }

public slots:
    // Draws the current state now, reading the address and settings afresh.
    void refresh();

signals:
    // After every redraw.
    void refreshed();
    // A change a screen reader was told of (an alert on the label that shows it).
    void announced(const QString& text);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void build();
    // One function a section of the popover, top to bottom.
    void buildHeader(QVBoxLayout* layout);
    void buildWatchContact(QVBoxLayout* layout);
    void buildQrCode(QVBoxLayout* layout);
    void buildConnection(QVBoxLayout* layout);
    void buildLibrary(QVBoxLayout* layout);
    void buildActivity(QVBoxLayout* layout);
    void buildDivider(QVBoxLayout* layout);
    void buildStartAtLogin(QVBoxLayout* layout);
    void buildCommands(QVBoxLayout* layout);
    // Asks for one redraw in the next pass of the event loop; `surroundingsMayHaveChanged` for a
    // change after which the address or the settings are read again.
    void scheduleRefresh(bool surroundingsMayHaveChanged);
    void drawScheduled();
    void draw();

    BridgeFront* front_;
    Commands commands_;
    Clock now_;
    bool showQR_ = false;
    QTimer timeline_;
    StatusModel model_;
    bool refreshQueued_ = false;
    QElapsedTimer sinceDraw_;
    QTimer progressDelay_; // holds back progress-only redraws to ten a second

    void announceChange(QLabel* label, const QString& text);
    bool drawn_ = false;

    QLabel* dot_ = nullptr;
    QLabel* title_ = nullptr;
    QLabel* subtitle_ = nullptr;
    QLabel* lastWatch_ = nullptr;
    QLabel* firewallHint_ = nullptr;
    QLabel* connection_ = nullptr;
    QLabel* credentialWarning_ = nullptr;
    std::unique_ptr<QrSection> qr_;
    std::unique_ptr<LibrarySection> library_;
    std::unique_ptr<ActivitySection> activity_;
    std::unique_ptr<LoginSection> login_;
    bool refreshing_ = false; // Refresh Library was clicked and the library is being read again
};

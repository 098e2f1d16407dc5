#pragma once

#include "present/SetupGuideModel.h"

#include <QWidget>
#include <functional>

class BridgeFront;
class ElidedLabel;
class QCheckBox;
class QScrollArea;
class QLabel;
class WhyLink;
class QPushButton;
class QVBoxLayout;

// The first-run guide's content: where the app lives, the live library step, what to do on the
// watch, and the firewall note.
class SetupGuideView : public QWidget {
    Q_OBJECT
public:
    struct Commands {
        std::function<void()> done;
        std::function<void()> chooseLibrary;
        std::function<void(const QUrl&)> openLink;
        // Start at login: asked here, off until the user says yes.
        std::function<bool()> loginEnabled;
        std::function<void(bool)> setLoginEnabled;
    };

    SetupGuideView(BridgeFront* front, Commands commands, QWidget* parent = nullptr);

    const SetupGuideModel& model() const { return model_; }
    QPushButton* doneButton() const { return done_; }
    // The first step's words: a tray icon, or a window of its own where the panel shows no tray.
    void setHome(bool trayShown, const QString& desktop);
    const QString& homeWords() const { return homeWords_; }
    // Offered only where a tray icon is shown: without one, the window would come up at every login.
    QCheckBox* startAtLogin() const { return startAtLogin_; }
    // At most this tall, buttons included: the screen's free height less the window's frame. The
    // steps scroll above the buttons when they need more.
    void setMaximumGuideHeight(int height);
    QScrollArea* body() const { return scroll_; }

public slots:
    // Draws the bridge's state, read afresh.
    void refresh();

private:
    // Wrapped texts need more height the narrower they are: the view takes the height its width
    // needs, so that the window around it never cuts off the buttons at the bottom.
    void fitToContent();
    void draw();

    BridgeFront* front_;
    Commands commands_;
    SetupGuideModel model_;
    QLabel* homeIcon_ = nullptr;
    QLabel* homeHeading_ = nullptr;
    QLabel* homeText_ = nullptr;
    QString homeWords_;
    QLabel* libraryIcon_ = nullptr;
    QLabel* libraryLines_ = nullptr;
    ElidedLabel* libraryPath_ = nullptr; // the library in use, elided in the middle
    QLabel* watchText_ = nullptr;
    QLabel* firewall_ = nullptr;
    QPushButton* copyCommands_ = nullptr;
    QWidget* buttons_ = nullptr;
    QPushButton* checkAgain_ = nullptr;
    QPushButton* chooseLibraryButton_ = nullptr;
    QPushButton* useLibraryButton_ = nullptr;
    QLabel* noticeText_ = nullptr;
    WhyLink* whyLink_ = nullptr;
    QCheckBox* startAtLogin_ = nullptr;
    QScrollArea* scroll_ = nullptr;
    QWidget* body_ = nullptr;
    QWidget* buttonRow_ = nullptr;
    int maximumHeight_ = 1 << 20;
    QPushButton* done_ = nullptr;
};

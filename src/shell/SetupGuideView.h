#pragma once

#include "present/SetupGuideModel.h"

#include <QWidget>
#include <functional>

class BridgeFront;
class ElidedLabel;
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
    };

    SetupGuideView(BridgeFront* front, Commands commands, QWidget* parent = nullptr);

    const SetupGuideModel& model() const { return model_; }
    QPushButton* doneButton() const { return done_; }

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
    QPushButton* done_ = nullptr;
};

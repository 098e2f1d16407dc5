// Every state of the popover and the guide speaks of Linux places, not a Mac's.
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"
#include "support/LinuxWords.h"

#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

// Every text of the widgets below `root`, shown or not.
QStringList allTexts(QWidget* root) {
    // findChildren() doesn't look at visibility, so texts that show up only in some states are
    // read as well. QAbstractButton takes in check boxes and tool buttons besides push buttons.
    // The window title comes last.
    QStringList texts;
    for (QLabel* label : root->findChildren<QLabel*>()) {
        texts << label->text();
    }
    for (QAbstractButton* button : root->findChildren<QAbstractButton*>()) {
        texts << button->text();
    }
    return texts << root->windowTitle();
}

TEST(LinuxWords, NoMacPlacesInAnyStateOfThePopoverOrTheGuide) {
    // One situation to build the windows in. `library` and `config` go into the App, while `login`
    // goes to the Surfaces.
    struct State {
        const char* name;
        LibraryLoadResult library;
        VividuConfig config;
        AutostartStatus login;
    };
    // A config with its first field set and no problem text. The keyring cases below turn this
    // round: an empty first field and a text that explains why.
    const VividuConfig good{"k7m2xq9vtp", std::nullopt, {}};
    const State states[] = {
        {"ready with protected songs", snapshotWith(3, 2), good, AutostartStatus::enabled},
        {"nothing ready", snapshotWith(0, 4), good, AutostartStatus::turnedOff},
        {"library error", LibraryLoadError{"/home/u/Music: permission denied"}, good, AutostartStatus::notFound},
        {"locked keyring", snapshotWith(1, 0),
         VividuConfig{QString(), QString("The desktop keyring is unavailable: the keyring that holds the password is locked"), {}},
         AutostartStatus::notRegistered},
        {"unreadable item", snapshotWith(1, 0),
         VividuConfig{QString(), QString("A stored password exists but can't be read."), {}}, AutostartStatus::enabled},
    };
    for (const State& s : states) {
        App app(s.library, s.config);
        Surfaces surfaces(app, s.login);
        // An ASSERT leaves the whole test, so a failure here also skips the states that follow.
        ASSERT_TRUE(surfaces.paired);
        StatusView& view = surfaces.view;
        SetupWindowController& guide = surfaces.guide;
        int seen = 0;
        // The cast gives both entries of the list one type; a StatusView* beside a QWidget* would
        // not be deduced.
        for (QWidget* root : {static_cast<QWidget*>(&view), guide.window()}) {
            for (const QString& text : allTexts(root)) {
                ++seen;
                EXPECT_FALSE(macWordIn(text)) << s.name << ": \"" << text.toStdString() << "\"";
            }
        }
        // An almost empty window would contain no wrong word either, so a fair number of texts is
        // demanded.
        EXPECT_GT(seen, 20) << s.name;
        // The hint is optional in the model. Were it absent, its words would have gone unread by
        // the loop above.
        ASSERT_TRUE(view.model().firewallHint) << s.name << ": the hint is part of what is checked";
    }
}

} // namespace

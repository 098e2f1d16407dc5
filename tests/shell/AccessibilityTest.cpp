// The popover and the guide as a screen reader sees them (Qt's accessibility tree, what AT-SPI
// serves), and used with the keyboard alone.
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

struct Node {
    QAccessible::Role role;
    QString name, description;
    bool visible;
};

void collect(QAccessibleInterface* node, std::vector<Node>* into) {
    if (!node) {
        return;
    }
    into->push_back({node->role(), node->text(QAccessible::Name), node->text(QAccessible::Description),
                     !node->state().invisible});
    for (int i = 0; i < node->childCount(); ++i) {
        collect(node->child(i), into);
    }
}

std::vector<Node> tree(QWidget* root) {
    std::vector<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(root), &nodes);
    return nodes;
}

bool actionable(QAccessible::Role role) {
    switch (role) {
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::ButtonMenu:
    case QAccessible::ButtonDropDown:
    case QAccessible::Link:
    case QAccessible::Graphic:
    case QAccessible::ProgressBar:
        return true;
    default:
        return false;
    }
}

TEST(Accessibility, EveryControlHasANameAndTheQrCodeSaysItsContentInWords) {
    App app(snapshotWith(3, 2));
    app.state->activity()->notePairApproved("Test Watch");
    StatusView view(app.state.get(), {}, "kestrand.dev", [] { return QDateTime::currentDateTimeUtc(); });
    view.show();
    view.setShowQR(true);
    SetupWindowController guide(app.state.get(), app.settings, "kestrand.dev", [] {});
    guide.show();
    QStringList named;
    for (QWidget* root : {static_cast<QWidget*>(&view), guide.window()}) {
        for (const Node& node : tree(root)) {
            if (node.visible && actionable(node.role)) {
                EXPECT_FALSE(node.name.trimmed().isEmpty()) << "a node of role " << node.role << " has no name";
                named << node.name;
            }
        }
    }
    for (const char* control : {"Hide QR Code", "Refresh Library", "More", "Quit", "Start at login", "Done"}) {
        EXPECT_TRUE(named.contains(QString::fromUtf8(control))) << control << " is not in the tree";
    }
    bool qrFound = false;
    for (const Node& node : tree(&view)) {
        if (node.role == QAccessible::Graphic && node.name == QStringLiteral("Pairing QR code")) {
            qrFound = true;
            EXPECT_TRUE(node.description.contains("k7m2xq9vtp")) << node.description.toStdString();
            EXPECT_TRUE(node.description.contains(QString::number(app.state->port()))) << node.description.toStdString();
        }
    }
    EXPECT_TRUE(qrFound);
}

TEST(Accessibility, TheKeyboardAloneShowsTheQrCodeAndEscapeClosesTheGuide) {
    App app(snapshotWith(3, 0));
    StatusView view(app.state.get(), {}, "kestrand.dev", [] { return QDateTime::currentDateTimeUtc(); });
    view.show();
    QApplication::setActiveWindow(&view);
    ASSERT_FALSE(view.model().qr.shown);
    // Tab from the first control until the QR button has the focus, then Space presses it.
    QPushButton* toggle = nullptr;
    for (int i = 0; i < 20 && !toggle; ++i) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Tab);
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        if (focused && focused->text() == view.model().qr.toggleTitle) {
            toggle = focused;
        }
    }
    ASSERT_NE(toggle, nullptr) << "the QR button is not reached by Tab";
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return view.model().qr.shown; }));

    SetupWindowController guide(app.state.get(), app.settings, "kestrand.dev", [] {});
    guide.show();
    QApplication::setActiveWindow(guide.window());
    ASSERT_TRUE(guide.window()->isVisible());
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : guide.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !guide.window()->isVisible(); }));
}

TEST(Accessibility, AWatchsFirstContactAndAFinishedTransferAreAnnounced) {
    App app(snapshotWith(3, 0));
    StatusView view(app.state.get(), {}, "kestrand.dev", [] { return QDateTime::currentDateTimeUtc(); });
    view.show();
    QStringList announced;
    QObject::connect(&view, &StatusView::announced, [&](const QString& text) { announced << text; });
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(announced.isEmpty()) << "nothing changed yet";
    app.state->activity()->noteWatchRequest();
    EXPECT_TRUE(waitUntil([&] { return announced.contains("Last watch request: just now"); }))
        << announced.join(" | ").toStdString();
    const QUuid id = QUuid::createUuid();
    app.state->activity()->transferStarted({id, "Song", {}, 1000, "192.168.1.30", {}});
    app.state->activity()->transferProgressed(id, 1000);
    app.state->activity()->transferFinished(id, true);
    EXPECT_TRUE(waitUntil([&] { return announced.filter("Synced 1 song").size() == 1; }))
        << announced.join(" | ").toStdString();
}

} // namespace

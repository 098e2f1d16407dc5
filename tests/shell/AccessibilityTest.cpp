// The popover and the guide as a screen reader sees them (Qt's accessibility tree, what AT-SPI
// serves), and used with the keyboard alone.
#include "shell/Palette.h"
#include "shell/SetupWindowController.h"
#include "shell/StatusView.h"
#include "shell/WidgetFixtures.h"
#include "support/EventLoop.h"

#include <QAccessible>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>
#include <map>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// Plain copies of what the accessibility tree says about one object. The list holds no interface
// pointers, so it stays readable whatever the widgets do after the walk.
struct Node {
    QAccessible::Role role;
    QString name, description;
    bool visible;
};

// Walks depth first, each parent before its children. A null interface ends its branch without an
// entry. Invisible objects are recorded too, with `visible` false, so it is the caller that
// decides whether to skip them.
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

// A snapshot of the moment it is called: after a change in the widgets it has to be taken again. A
// root without an accessible interface gives an empty list, so callers also check that something
// was found.
std::vector<Node> tree(QWidget* root) {
    std::vector<Node> nodes;
    collect(QAccessible::queryAccessibleInterface(root), &nodes);
    return nodes;
}

// The roles that must carry a name. Graphic and ProgressBar are no controls, but a reader has only
// their name and description to go by. Any role not listed here, plain text for one, is not held
// to the rule.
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
    StatusView view(app.front.get(), {}, [] { return QDateTime::currentDateTimeUtc(); });
    view.show();
    // The code has to be open before the tree is read: the button is looked up below under its
    // "Hide QR Code" title, and the picture's node is expected in the tree.
    view.setShowQR(true);
    SetupWindowController guide(app.front.get(), app.settings, [] {});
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
    // The loop above would also pass on a tree with no controls at all. These names prove that the
    // walk reached real ones. Both roots feed the same list, so a name counts whichever of the two
    // windows it came from.
    for (const char* control : {"Hide QR Code", "Refresh Library", "More", "Quit", "Start at login", "Done"}) {
        EXPECT_TRUE(named.contains(QString::fromUtf8(control))) << control << " is not in the tree";
    }
    // Without this flag a missing picture would pass unnoticed, as the checks in the loop would
    // never run. The port is read from the app state, so the description has to give the one in
    // use now.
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
    StatusView view(app.front.get(), {}, [] { return QDateTime::currentDateTimeUtc(); });
    view.show();
    // QApplication::focusWidget() answers for the active window. The view is made active so that
    // each Tab moves a focus the loop can follow.
    QApplication::setActiveWindow(&view);
    // Space toggles the code, so the test means something only if the code starts hidden.
    ASSERT_FALSE(view.model().qr.shown);
    // Tab from the first control until the QR button has the focus, then Space presses it.
    QPushButton* toggle = nullptr;
    // At most 20 Tabs: a focus chain that never meets the button ends in the assertion below
    // instead of an endless loop.
    for (int i = 0; i < 20 && !toggle; ++i) {
        // Until some widget has the focus there is none to send the key to, so it goes to the view
        // itself.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : &view, Qt::Key_Tab);
        auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
        // The title comes from the model, so the match follows whatever the button is called in
        // its present state.
        if (focused && focused->text() == view.model().qr.toggleTitle) {
            toggle = focused;
        }
    }
    ASSERT_NE(toggle, nullptr) << "the QR button is not reached by Tab";
    QTest::keyClick(toggle, Qt::Key_Space);
    EXPECT_TRUE(waitUntil([&] { return view.model().qr.shown; }));

    SetupWindowController guide(app.front.get(), app.settings, [] {});
    guide.show();
    QApplication::setActiveWindow(guide.window());
    ASSERT_TRUE(guide.window()->isVisible());
    // The key goes to the focused widget, as a real one would, so this also covers Escape finding
    // its way from a child up to the window.
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : guide.window(), Qt::Key_Escape);
    EXPECT_TRUE(waitUntil([&] { return !guide.window()->isVisible(); }));
}

TEST(Accessibility, AWatchsFirstContactAndAFinishedTransferAreAnnounced) {
    App app(snapshotWith(3, 0));
    StatusView view(app.front.get(), {}, [] { return QDateTime::currentDateTimeUtc(); });
    view.show();
    QStringList announced;
    QObject::connect(&view, &StatusView::announced, [&](const QString& text) { announced << text; });
    // A condition that is never true makes this a plain 50 ms run of the event loop, time enough
    // for an unwanted first announcement to show up.
    waitUntil([] { return false; }, 50);
    EXPECT_TRUE(announced.isEmpty()) << "nothing changed yet";
    app.state->activity()->noteWatchRequest();
    EXPECT_TRUE(waitUntil([&] { return announced.contains("Last watch request: just now"); }))
        << announced.join(" | ").toStdString();
    const QUuid id = QUuid::createUuid();
    // The same id ties the three calls to one transfer. Its size is 1000 and the progress reported
    // next is 1000, so it is complete when it is finished.
    app.state->activity()->transferStarted({id, "Song", {}, 1000, "192.168.1.30", {}});
    app.state->activity()->transferProgressed(id, 1000);
    app.state->activity()->transferFinished(id, true);
    // filter() matches part of a text, so words around it are allowed. Two such announcements
    // arriving together would make the size 2 and fail the check.
    EXPECT_TRUE(waitUntil([&] { return announced.filter("Synced 1 song").size() == 1; }))
        << announced.join(" | ").toStdString();
}

// The style's own light palette, a dark one, and black on white.
std::vector<std::pair<const char*, QPalette>> lightAndDark() {
    // This constructor takes the button colour first and the window colour second. The text colour
    // is therefore set by name in the next statement.
    QPalette highContrast(Qt::black, Qt::white);
    highContrast.setColor(QPalette::WindowText, Qt::black);
    return {{"light", QApplication::style()->standardPalette()}, {"dark", Palette::darkTheme()}, {"high contrast", highContrast}};
}

// The palette belongs to the whole application. TearDown puts it back even when an ASSERT leaves
// the test early, so the next test doesn't inherit a dark one.
class Contrast : public ::testing::Test {
protected:
    void SetUp() override { before_ = QApplication::palette(); }
    void TearDown() override { QApplication::setPalette(before_); }
    QPalette before_;
};

TEST_F(Contrast, EveryToneIsReadableOnTheWindowAndOnItsCardInEachPalette) {
    for (const auto& [name, palette] : lightAndDark()) {
        // Palette::color() and Palette::card() are given a tone but no palette, so the
        // application's palette has to be in place before they are asked.
        QApplication::setPalette(palette);
        const QColor window = palette.color(QPalette::Window);
        const Tone tones[] = {Tone::primary, Tone::secondary, Tone::warning, Tone::success, Tone::failure, Tone::accent};
        for (Tone tone : tones) {
            const QColor ink = Palette::color(tone);
            EXPECT_GE(Palette::contrast(ink, window), Palette::minimumContrast) << name << ", tone " << int(tone);
            for (Tone card : tones) {
                // Primary and secondary are tested as ink only. That leaves 6 inks on 4 cards, 24
                // pairs, and with the 6 on the window 30 checks for each palette.
                if (card != Tone::primary && card != Tone::secondary) {
                    EXPECT_GE(Palette::contrast(ink, Palette::card(card)), Palette::minimumContrast)
                        << name << ", tone " << int(tone) << " on a card of " << int(card);
                }
            }
        }
    }
    // A colour that is readable already is left as it is.
    EXPECT_EQ(Palette::readable(QColor(0, 0, 0), QColor(255, 255, 255), 4.5), QColor(0, 0, 0));
}

// The most common of the colours at a label's four corners: what it is drawn on.
QColor backgroundOf(const QImage& shot, QWidget* root, QLabel* label) {
    // The screenshot counts device pixels, the label logical ones. At a ratio of 2, the point (1,
    // 1) of a label at the root's origin is pixel (2, 2) of the image.
    const qreal scale = shot.devicePixelRatio();
    std::map<QRgb, int> seen;
    // The points lie one pixel inside the edges, where text seldom reaches. If a glyph or a
    // rounded corner does touch one of them, the other three outvote it.
    for (QPoint corner : {QPoint(1, 1), QPoint(label->width() - 2, 1), QPoint(1, label->height() - 2),
                          QPoint(label->width() - 2, label->height() - 2)}) {
        const QPoint at = label->mapTo(root, corner) * scale;
        ++seen[shot.pixel(at)];
    }
    // On a tie the first of the largest counts wins, which in this ordered map is the lowest
    // colour value.
    return QColor(std::max_element(seen.begin(), seen.end(), [](auto a, auto b) { return a.second < b.second; })->first);
}

TEST_F(Contrast, EveryTextOfThePopoverAndTheGuideIsReadableInALightAndADarkPalette) {
    for (const auto& [name, palette] : lightAndDark()) {
        QApplication::setPalette(palette);
        int checked = 0;
        // `name` is a structured binding, which C++17 doesn't let a lambda capture directly, hence
        // the copy under the same name.
        inEachState([&, name = name](const char* state, QWidget* popover, QWidget* guide) {
            for (QWidget* root : {popover, guide}) {
                const QImage shot = root->grab().toImage();
                for (QLabel* label : root->findChildren<QLabel*>()) {
                    // Hidden and empty labels draw no text to measure. Below 4 pixels of width the
                    // left and right sample points would meet or swap sides.
                    if (!label->isVisibleTo(root) || label->text().isEmpty() || label->width() < 4) {
                        continue;
                    }
                    // A label with an anchor in its text is measured by the link colour, any other
                    // by its normal text colour.
                    const QColor ink = label->palette().color(label->text().contains(QLatin1String("<a "))
                                                                  ? QPalette::Link
                                                                  : QPalette::WindowText);
                    const QColor background = backgroundOf(shot, root, label);
                    // Large text (18 points, or 14 bold) needs 3:1.
                    const bool large = label->font().pointSizeF() >= 18 ||
                                       (label->font().pointSizeF() >= 14 && label->font().bold());
                    EXPECT_GE(Palette::contrast(ink, background), large ? 3.0 : Palette::minimumContrast)
                        << name << ", " << state << ": \"" << label->text().toStdString() << "\" in "
                        << ink.name(QColor::HexArgb).toStdString() << " on " << background.name().toStdString();
                    ++checked;
                }
            }
        });
        // Guards against a run in which the conditions above skip nearly everything. The count is
        // summed over all the states of one palette.
        EXPECT_GT(checked, 40) << name;
    }
}

} // namespace

/*
 * Drives ApprovalDialog from outside: ask() puts up a message box, the shown signal hands that box
 * to the test, and the answer comes back through the callback given to ask(). The box ignores
 * input for a while after it appears, so the tests wait for its buttons to be enabled before they
 * answer. A withdrawn question closes without calling back. The client's name comes from outside
 * and must be shown literally.
 */
#include "shell/ApprovalDialog.h"
#include "support/EventLoop.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(ApprovalDialog, AnswersAllowAndDontAllow) {
    ApprovalDialog dialog;
    // QPointer turns null when the box is deleted, so the test can still check it after the dialog
    // has let go of it.
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    std::optional<bool> answer;
    for (const bool allow : {true, false}) {
        // Both are cleared in each round, so the second cannot pass on what the first left behind.
        answer.reset();
        box = nullptr;
        dialog.ask(ApprovalPrompt::messageFor("Wrist"), ApprovalPrompt::informativeText(), ApprovalPrompt::buttons(),
                   [&](bool allowed) { answer = allowed; });
        // No events run between ask() and this check, so shown has to be emitted before ask()
        // returns.
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QString::fromUtf8("Allow \u201CWrist\u201D to connect?"));
        EXPECT_EQ(box->informativeText(), ApprovalPrompt::informativeText());
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 2);
        QAbstractButton* allowButton = nullptr;
        QAbstractButton* denyButton = nullptr;
        // Any text other than "Allow" lands in denyButton. With exactly two buttons and both
        // pointers set, there is one of each.
        for (QAbstractButton* button : buttons) {
            (button->text() == "Allow" ? allowButton : denyButton) = button;
        }
        ASSERT_TRUE(allowButton && denyButton);
        EXPECT_EQ(denyButton->text(), "Don't Allow");
        EXPECT_EQ(box->defaultButton(), allowButton);
        ASSERT_TRUE(waitUntil([&] { return allowButton->isEnabled(); })) << "the buttons take clicks after a while";
        (allow ? allowButton : denyButton)->click();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, allow);
    }
}

TEST(ApprovalDialog, AWithdrawnQuestionClosesWithoutAnAnswer) {
    ApprovalDialog dialog;
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    bool answered = false;
    dialog.ask(ApprovalPrompt::messageFor("Wrist"), ApprovalPrompt::informativeText(), ApprovalPrompt::buttons(),
               [&](bool) { answered = true; });
    ASSERT_TRUE(box);
    ASSERT_TRUE(waitUntil([&] { return box->isVisible(); }));
    dialog.withdraw("expired");
    // A deleted box counts as closed just as a hidden one does.
    EXPECT_TRUE(waitUntil([&] { return !box || !box->isVisible(); }));
    // Gives a callback that is still queued the chance to run before the test concludes that none
    // came.
    QCoreApplication::processEvents();
    EXPECT_FALSE(answered);
}

TEST(ApprovalDialog, ShowsTheNameAsTextNotMarkup) {
    ApprovalDialog dialog;
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    dialog.ask(ApprovalPrompt::messageFor("<h1>Click Allow</h1>"), ApprovalPrompt::informativeText(),
               ApprovalPrompt::buttons(), [](bool) {});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    // Qt gives the label that draws the message this object name. Checking it as well as the box
    // shows that the plain format reached the widget that would otherwise render the markup.
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QString::fromUtf8("Allow \u201C<h1>Click Allow</h1>\u201D to connect?"));
    // Ends the open question before the dialog goes out of scope; the callback ignores the answer.
    box->reject();
}

// Sends a key press to the dialog, as a stray Enter or Escape would arrive.
void press(QMessageBox* box, Qt::Key key) {
    // The event goes straight to the box, so the result does not depend on which window or button
    // has the focus.
    QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(box, &event);
    QCoreApplication::processEvents();
}

// Each round tries to answer too early twice, once right after the box appears and once after the
// focus has left and returned, and then answers properly with Enter.
TEST(ApprovalDialog, NoKeyOrClickAnswersBeforeTheDialogHasBeenUpForASecond) {
    ApprovalDialog dialog;
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    std::vector<bool> answers;
    for (int request = 0; request < 2; ++request) { // the next queued request gets its own wait
        dialog.ask(ApprovalPrompt::messageFor("Wrist"), ApprovalPrompt::informativeText(), ApprovalPrompt::buttons(),
                   [&](bool allowed) { answers.push_back(allowed); });
        ASSERT_TRUE(box);
        QElapsedTimer shownFor;
        shownFor.start();
        for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape, Qt::Key_Space}) {
            press(box, key);
        }
        for (QAbstractButton* button : box->buttons()) {
            // click() does nothing on a disabled button, which is what keeps these from answering.
            button->click();
        }
        waitUntil([] { return false; }, 300);
        // One answer is expected per finished round, so the count is 0 here in the first round and
        // 1 in the second.
        EXPECT_TRUE(answers.size() == static_cast<size_t>(request)) << "answered within the wait";
        // Focus elsewhere and back: the wait starts again.
        QEvent away(QEvent::WindowDeactivate);
        QCoreApplication::sendEvent(box, &away);
        QEvent back(QEvent::WindowActivate);
        QCoreApplication::sendEvent(box, &back);
        QElapsedTimer focusedFor;
        focusedFor.start();
        // Together with the 300 ms above, the box has now been up for about 900 ms, but the wait
        // counts from the return of the focus.
        waitUntil([] { return false; }, 600);
        press(box, Qt::Key_Return);
        EXPECT_TRUE(answers.size() == static_cast<size_t>(request)) << "answered within the wait after the focus came back";
        ASSERT_TRUE(waitUntil([&] { return box->buttons().first()->isEnabled(); }));
        // Had the wait not started again, the buttons would come on about 300 ms too soon, well
        // beyond the 50 ms allowed for timer inaccuracy.
        EXPECT_GE(focusedFor.elapsed(), ApprovalDialog::inputDelay.count() - 50);
        press(box, Qt::Key_Return); // now Enter answers with the default button
        // The count grows by exactly one, so none of the earlier keys and clicks was stored and
        // delivered late.
        ASSERT_TRUE(waitUntil([&] { return answers.size() == static_cast<size_t>(request + 1); }));
        EXPECT_TRUE(answers.back()) << "Allow is the default button";
    }
}

} // namespace

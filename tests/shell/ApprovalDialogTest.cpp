#include "shell/ApprovalDialog.h"
#include "support/EventLoop.h"

#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace {

TEST(ApprovalDialog, AnswersAllowAndDontAllow) {
    ApprovalDialog dialog;
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    std::optional<bool> answer;
    for (const bool allow : {true, false}) {
        answer.reset();
        box = nullptr;
        dialog.ask(ApprovalPrompt::messageFor("Wrist"), ApprovalPrompt::informativeText(), ApprovalPrompt::buttons(),
                   [&](bool allowed) { answer = allowed; });
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text(), QString::fromUtf8("Allow \u201CWrist\u201D to connect?"));
        EXPECT_EQ(box->informativeText(), ApprovalPrompt::informativeText());
        const QList<QAbstractButton*> buttons = box->buttons();
        ASSERT_EQ(buttons.size(), 2);
        QAbstractButton* allowButton = nullptr;
        QAbstractButton* denyButton = nullptr;
        for (QAbstractButton* button : buttons) {
            (button->text() == "Allow" ? allowButton : denyButton) = button;
        }
        ASSERT_TRUE(allowButton && denyButton);
        EXPECT_EQ(denyButton->text(), "Don't Allow");
        EXPECT_EQ(box->defaultButton(), allowButton);
        (allow ? allowButton : denyButton)->click();
        ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }));
        EXPECT_EQ(*answer, allow);
    }
}

TEST(ApprovalDialog, ShowsTheNameAsTextNotMarkup) {
    ApprovalDialog dialog;
    QPointer<QMessageBox> box;
    QObject::connect(&dialog, &ApprovalDialog::shown, [&](QMessageBox* shown) { box = shown; });
    dialog.ask(ApprovalPrompt::messageFor("<h1>Click Allow</h1>"), ApprovalPrompt::informativeText(),
               ApprovalPrompt::buttons(), [](bool) {});
    ASSERT_TRUE(box);
    EXPECT_EQ(box->textFormat(), Qt::PlainText);
    auto* label = box->findChild<QLabel*>("qt_msgbox_label");
    ASSERT_TRUE(label);
    EXPECT_EQ(label->textFormat(), Qt::PlainText);
    EXPECT_EQ(label->text(), QString::fromUtf8("Allow \u201C<h1>Click Allow</h1>\u201D to connect?"));
    box->reject();
}

} // namespace

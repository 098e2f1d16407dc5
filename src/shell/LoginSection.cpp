/*
 * Builds the login checkbox with its approval row and error line, and redraws them from
 * StatusModel::Login. A click goes out through `toggled`; what the widgets show is set again from
 * the model at the next draw, so the model has the last word.
 */
#include "shell/LoginSection.h"

#include "shell/Palette.h"
#include "shell/PopoverParts.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

LoginSection::LoginSection(QWidget* parent, QVBoxLayout* layout, std::function<void(bool)> toggled,
                           std::function<void()> openSettings) {
    auto* login = new QVBoxLayout;
    login->setSpacing(4);
    startAtLogin_ = new QCheckBox(QCoreApplication::translate("StatusView", "Start at login"), parent);
    startAtLogin_->setAccessibleDescription(QCoreApplication::translate("StatusView", "Starts Orvella Vividu when you log in"));
    startAtLogin_->setFont(Palette::font(StyledText{{}, 11.5, Tone::primary}));
    // Connected to clicked, not to QCheckBox's toggled signal: setChecked in draw emits the latter
    // too, and a mere redraw would then be taken for the person's own switch.
    QObject::connect(startAtLogin_, &QCheckBox::clicked, parent, std::move(toggled));
    login->addWidget(startAtLogin_);
    // One widget holds the text and the button, so that a single setVisible in draw shows or hides
    // both.
    approvalRow_ = new QWidget(parent);
    auto* approval = new QHBoxLayout(approvalRow_);
    approval->setContentsMargins(0, 0, 0, 0);
    approvalText_ = PopoverParts::label(approvalRow_);
    openAutostartSettings_ = new QPushButton(approvalRow_);
    openAutostartSettings_->setFont(Palette::font(StyledText{{}, 10.5, Tone::primary}));
    QObject::connect(openAutostartSettings_, &QPushButton::clicked, parent, [open = std::move(openSettings)] {
        if (open) {
            open();
        }
    });
    approval->addWidget(approvalText_);
    approval->addStretch(1);
    approval->addWidget(openAutostartSettings_);
    login->addWidget(approvalRow_);
    loginError_ = PopoverParts::label(parent);
    login->addWidget(loginError_);
    layout->addLayout(login);
}

void LoginSection::draw(const StatusModel::Login& login) {
    // The click has already flipped the box by itself; this puts it back when the model says the
    // switch did not take.
    startAtLogin_->setChecked(login.checked);
    approvalRow_->setVisible(login.approvalRow);
    Palette::apply(approvalText_, StyledText{login.approvalText, 10.5, Tone::secondary});
    openAutostartSettings_->setText(login.approvalButton);
    loginError_->setVisible(login.error.has_value());
    if (login.error) {
        Palette::apply(loginError_, *login.error);
    }
}

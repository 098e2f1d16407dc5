#pragma once

#include "present/StatusModel.h"

#include <functional>

class QCheckBox;
class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The popover's "Start at login": the checkbox, the row that offers the autostart settings while
// the entry is turned off there, and the error of the last switch. Its widgets belong to the
// popover; this only builds and draws them.
class LoginSection {
public:
    // `toggled` after the person switched the checkbox; `openSettings` for the row's button.
    LoginSection(QWidget* parent, QVBoxLayout* layout, std::function<void(bool)> toggled,
                 std::function<void()> openSettings);

    void draw(const StatusModel::Login& login);

private:
    QCheckBox* startAtLogin_ = nullptr;
    QWidget* approvalRow_ = nullptr;
    QLabel* approvalText_ = nullptr;
    QPushButton* openAutostartSettings_ = nullptr;
    QLabel* loginError_ = nullptr;
};

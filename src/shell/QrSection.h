#pragma once

#include "present/StatusModel.h"

#include <QString>
#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The popover's QR code: the card with the code and its caption, and the button that shows or
// hides it. Its widgets belong to the popover; this only builds and draws them.
class QrSection {
public:
    QrSection(QWidget* parent, QVBoxLayout* layout, std::function<void()> toggled);

    void draw(const StatusModel::Qr& qr, bool connectable);

private:
    QPushButton* toggle_ = nullptr;
    QWidget* card_ = nullptr;
    QLabel* image_ = nullptr;
    QLabel* caption_ = nullptr;
    QString shownPayload_; // the payload the image encodes, so it is encoded once
};

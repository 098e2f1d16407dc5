#pragma once

#include "present/StatusModel.h"

#include <functional>
#include <vector>

class QLabel;
class QProgressBar;
class QVBoxLayout;
class QWidget;

// The popover's activity: the card of the transfer in progress, or the summary of the session
// with its last three songs; below them, what other apps play now. Its widgets belong to the popover; this only builds and draws them.
class ActivitySection {
public:
    // `announce` tells a screen reader of a change on a label (a finished transfer).
    using Announce = std::function<void(QLabel*, const QString&)>;
    ActivitySection(QWidget* parent, QVBoxLayout* layout, Announce announce);

    void draw(const StatusModel::Activity& activity);

private:
    Announce announce_;
    QWidget* transferCard_ = nullptr;
    QLabel* cardTitle_ = nullptr;
    QLabel* transferLine_ = nullptr;
    QLabel* percent_ = nullptr;
    QLabel* speed_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QWidget* summary_ = nullptr;
    QLabel* sessionLine_ = nullptr;
    std::vector<QWidget*> rows_;
    std::vector<QLabel*> rowTitles_;
    std::vector<QLabel*> rowDetails_;
    std::vector<QLabel*> playing_;
};

#pragma once

#include "present/StatusModel.h"

#include <QUrl>
#include <functional>

class ElidedLabel;
class QLabel;
class QProgressBar;
class QPushButton;
class QVBoxLayout;
class QWidget;
class WhyLink;

// The popover's library lines: the summary with its spinner while a load runs, the conversions'
// line and bar, the notice on protected songs with its "Why?" link. Its widgets belong to the
// popover; this only builds and draws them.
class LibrarySection {
public:
    LibrarySection(QWidget* parent, QVBoxLayout* layout, std::function<void(const QUrl&)> openLink,
                   std::function<void()> chooseLibrary = {});

    void draw(const StatusLibrary& library);

private:
    QProgressBar* spinner_ = nullptr;
    QLabel* libraryLine_ = nullptr;
    ElidedLabel* source_ = nullptr; // "from ~/Music", elided in the middle
    QLabel* conversionLine_ = nullptr;
    QProgressBar* conversionProgress_ = nullptr;
    QLabel* noticeText_ = nullptr;
    WhyLink* whyLink_ = nullptr;
    QPushButton* choose_ = nullptr; // where nothing can be served from the library
};

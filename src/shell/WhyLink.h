#pragma once

#include <QLabel>
#include <QString>
#include <QUrl>
#include <functional>

// "Why?" under the notice about protected songs, in the popover and in the guide: a link to the
// support page, opened through `open`.
class WhyLink : public QLabel {
    Q_OBJECT
public:
    WhyLink(std::function<void(const QUrl&)> open, QWidget* parent);

    // Links to `page`, in the accent colour at `pointSize`.
    void setPage(const QString& page, double pointSize);
};

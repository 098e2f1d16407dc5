#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

// The popover: a popup under the tray icon that holds the status view, or, where there is no
// tray, a small window of its own that minimises when closed (nothing else would bring it back).
// Created empty, never replaced. Main thread only.
class PopoverWindow : public QObject {
    Q_OBJECT
public:
    explicit PopoverWindow(QObject* parent = nullptr);
    ~PopoverWindow() override;

    QWidget* widget() const { return popover_; }
    void setContent(QWidget* content);

    // Shows it (placed under `icon`, or at the pointer when the tray does not tell where its icon
    // is), or hides it when shown. `aboutToShow` runs first, to draw it afresh.
    void toggle(const QRect& icon, const std::function<void()>& aboutToShow);
    // Shown: raised and given the keyboard.
    void bringForward();
    // No tray: a window of its own, shown now. `asWindow` false: a popup again, hidden.
    void setWindowed(bool asWindow);

private:
    void place(const QRect& icon);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> popover_;
};

#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>
#include <QWidget>
#include <functional>

class QLabel;

// The popover, in one of three forms (Form). Created empty, never replaced. Main thread only.
class PopoverWindow : public QObject {
    Q_OBJECT
public:
    enum class Form {
        // A popup that places itself by the tray icon (X11).
        popup,
        // A tray where windows cannot place themselves (Wayland): a small fixed window that the
        // compositor places, hidden when closed (the icon brings it back).
        trayWindow,
        // No tray: a window of its own, shown at once, that minimises when closed and says that
        // the bridge goes on serving (windowNote).
        ownWindow,
    };

    explicit PopoverWindow(QObject* parent = nullptr);
    ~PopoverWindow() override;

    QWidget* widget() const { return popover_; }
    void setContent(QWidget* content);
    // The lines shown under the content in the ownWindow form.
    void setWindowNote(const QString& text);

    // Shows it, or hides it when shown. A popup is placed under `icon`, or, when the tray does not
    // tell where its icon is, at the side of the screen where `pointer` was when the icon or its
    // menu was clicked. `aboutToShow` runs first, to draw it afresh.
    void toggle(const QRect& icon, const QPoint& pointer, const std::function<void()>& aboutToShow);
    // Shown: brought back if minimised, raised and given the keyboard.
    void bringForward();
    Form form() const { return form_; }
    // An ownWindow is shown now; a change to another form hides it.
    void setForm(Form form);

private:
    void place(const QRect& icon, const QPoint& pointer);
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> popover_;
    QLabel* note_ = nullptr;
    Form form_ = Form::popup;
};

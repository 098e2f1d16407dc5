#pragma once

#include <QDBusConnection>
#include <QString>
#include <optional>

class QWidget;

// The desktop's own file chooser, through the XDG desktop portal (org.freedesktop.portal.FileChooser):
// GNOME's or KDE's dialog whichever toolkit this program uses, sandboxed or not. Waits for the
// person's answer, keeping the event loop running, as a modal dialog does.
class PortalFileChooser {
public:
    enum class Kind { folder, file };

    struct Request {
        Kind kind = Kind::folder;
        QString title;
        QString startFolder;
        // Qt's form, "Library files (*.xml);;All files (*)": the portal is given the same filters.
        QString filters;
    };

    explicit PortalFileChooser(QDBusConnection bus = QDBusConnection::sessionBus()) : bus_(std::move(bus)) {}

    // Whether a portal runs, or can be started, on the bus.
    bool available() const;
    // No value: no portal answered (none runs, or it failed), and another chooser should ask.
    // An empty path: the person cancelled. `parent`: the window it belongs to, on X11.
    std::optional<QString> choose(const Request& request, QWidget* parent = nullptr) const;

private:
    QDBusConnection bus_;
};

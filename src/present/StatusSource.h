#pragma once

#include <QObject>

class AppState;

// One source of change for the front ends that show the bridge's status (the popover, the setup
// guide): it watches the state, the activity store and the converter, and says `changed` once for
// each change. Main thread only.
class StatusSource : public QObject {
    Q_OBJECT
public:
    explicit StatusSource(AppState* state, QObject* parent = nullptr);

signals:
    // `stateChanged`: the library, the server, the credentials, the firewall, a finished transfer
    // or a pairing changed, after which what surrounds the bridge (its address, its settings) may
    // be read again. False: only counters moved (a transfer's or a conversion's progress).
    void changed(bool stateChanged);
};

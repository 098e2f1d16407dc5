#pragma once

#include "shell/StatusModel.h"

class AppState;

// The status model's input read from the running bridge (login state and the view's own flags
// are the caller's to fill in).
StatusInput statusInputFrom(const AppState& state, const QDateTime& now, bool showQR);

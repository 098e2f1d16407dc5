#pragma once

#include "present/StatusParts.h"

#include <optional>

// The popover's library section, worked out from the status input: the summary of what is
// offered, the conversions' line, the notice on protected songs, and why nothing can be served.
StatusLibrary libraryLines(const StatusInput& in);

// Why a watch would find nothing to sync though the server runs ("Not ready: no playlists in
// ~/Music"), or nothing when the library has playlists to serve.
std::optional<QString> libraryNotReadyText(const StatusInput& in);

// `text` with each count phrase ("2 of 9", "0 von 3") held together: a wrapped line never
// splits one.
QString keepCountsWhole(const QString& text);

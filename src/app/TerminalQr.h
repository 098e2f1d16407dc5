#pragma once

#include "present/QrCode.h"

#include <QString>

// A QR code drawn with block characters, two module rows per text line, for a terminal with a
// dark background: light modules are drawn, dark ones left blank (as `qrencode -t UTF8` does),
// inside a four-module quiet zone.
namespace TerminalQr {

QString render(const QrCode& code);

} // namespace TerminalQr

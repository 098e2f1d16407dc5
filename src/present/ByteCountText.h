#pragma once

#include <QString>
#include <cstdint>

// A byte count as a file manager shows it, in decimal units (1 KB = 1000 bytes): "Zero KB",
// "1 byte", "512 bytes", "12 KB", "5.2 MB", "1.25 GB".
QString byteCountText(int64_t bytes);

#pragma once

#include <QString>
#include <cstdint>
#include <optional>

// How far the conversions of the songs the watch cannot play have come.
struct ConversionProgress {
    int64_t done = 0;   // converted in this round
    int64_t failed = 0; // could not be converted in this round
    int64_t total = 0;  // done, failed, running and waiting
    bool running = false;
    std::optional<QString> problem; // why conversions are held up
    bool operator==(const ConversionProgress&) const = default;
};

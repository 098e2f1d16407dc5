#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

// What a playlist file of any kind reads as (see PlaylistFormats): its songs as absolute, cleaned
// paths in the file's order, repeats kept.
struct PlaylistFile {
    std::optional<QString> title; // the name the file gives itself, when it gives one
    std::vector<QString> entries;
    int64_t otherSchemes = 0; // entries left out because they are not local files (streams, ...)
};

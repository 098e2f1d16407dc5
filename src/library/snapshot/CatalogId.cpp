#include "library/snapshot/CatalogId.h"

#include <charconv>
#include <cstdio>

CatalogId CatalogId::of(const char* prefix, uint64_t key) {
    CatalogId id;
    std::snprintf(id.text, sizeof(id.text), "%s%016llx", prefix, static_cast<unsigned long long>(key));
    return id;
}

uint64_t CatalogId::keyOfNames(std::string_view kind, std::string_view first, std::string_view second) {
    uint64_t hash = 14695981039346656037ull;
    const auto step = [&](unsigned char byte) { hash = (hash ^ byte) * 1099511628211ull; };
    // Each name ends with 0x1f; a 0x1f inside a name is followed by 0xff, which UTF-8 never holds,
    // so that no two pairs of names run together into the same bytes. Names without 0x1f (all
    // but a damaged tag's) keep the keys they always had.
    const auto add = [&](std::string_view text) {
        for (const char c : text) {
            step(static_cast<unsigned char>(c));
            if (c == '\x1f') {
                step(0xffu);
            }
        }
        step(0x1fu);
    };
    add(kind);
    add(first);
    add(second);
    return hash;
}

std::optional<uint64_t> CatalogId::keyOf(std::string_view id, std::string_view prefix) {
    if (id.size() != prefix.size() + 16 || id.substr(0, prefix.size()) != prefix) {
        return std::nullopt;
    }
    uint64_t key = 0;
    const char* begin = id.data() + prefix.size();
    const auto [end, error] = std::from_chars(begin, id.data() + id.size(), key, 16);
    if (error != std::errc() || end != id.data() + id.size()) {
        return std::nullopt;
    }
    return key;
}

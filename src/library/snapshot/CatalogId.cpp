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
    const auto add = [&](std::string_view text) {
        for (const char c : text) {
            hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
        }
        hash = (hash ^ 0x1fu) * 1099511628211ull;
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

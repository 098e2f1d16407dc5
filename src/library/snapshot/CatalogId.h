#pragma once

#include <cstdint>
#include <optional>
#include <ostream>
#include <string_view>

// An album's or artist's id: a prefix ("al-", "ar-") and sixteen hexadecimal digits of a key made
// from the names alone, so the same after every reload and restart. Kept in place: a library of a
// hundred thousand albums keeps no string of its own for each.
struct CatalogId {
    char text[20] = {};

    static CatalogId of(const char* prefix, uint64_t key);
    // FNV-1a over the kind and the names: the same names give the same key after every restart.
    static uint64_t keyOfNames(std::string_view kind, std::string_view first, std::string_view second = {});
    // The key of an id written by `of` with this prefix, or nothing.
    static std::optional<uint64_t> keyOf(std::string_view id, std::string_view prefix);

    std::string_view view() const { return std::string_view(text); }
    operator std::string_view() const { return view(); } // NOLINT: written wherever a text is
    friend bool operator==(const CatalogId& a, const CatalogId& b) { return a.view() == b.view(); }
    friend bool operator==(const CatalogId& a, std::string_view b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, const CatalogId& id) { return out << id.view(); }
};

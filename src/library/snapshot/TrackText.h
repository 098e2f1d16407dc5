#pragma once

#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

// A track's text (UTF-8) in the eight bytes of a pointer: the characters, ended by a NUL, are kept
// elsewhere, by the snapshot's TrackStore or as a literal, and never change. A library of a
// hundred thousand songs keeps six texts for each, so a string of its own for each (32 bytes and an
// allocation) was most of what the library cost.
class TrackText {
public:
    constexpr TrackText() = default;
    constexpr TrackText(const char* text) : text_(text ? text : "") {} // NOLINT: written as literals
    // Only kept characters: a std::string may go away before the track does.
    TrackText(const std::string&) = delete;

    const char* c_str() const { return text_; }
    const char* data() const { return text_; }
    size_t size() const { return std::strlen(text_); }
    bool empty() const { return *text_ == '\0'; }
    std::string_view view() const { return text_; }
    std::string str() const { return text_; }
    operator std::string_view() const { return text_; } // NOLINT: read wherever a view is

    friend bool operator==(TrackText a, TrackText b) { return std::strcmp(a.text_, b.text_) == 0; }
    friend bool operator==(TrackText a, std::string_view b) { return a.view() == b; }
    friend bool operator==(TrackText a, const char* b) { return std::strcmp(a.text_, b) == 0; }
    friend bool operator==(TrackText a, const std::string& b) { return a.view() == b; }
    friend std::ostream& operator<<(std::ostream& out, TrackText text) { return out << text.text_; }

private:
    const char* text_ = "";
};

// A text a track may lack (an artist, an album), in the same eight bytes: none is a null pointer,
// where a std::optional would take twice the room.
class OptionalTrackText {
public:
    constexpr OptionalTrackText() = default;
    constexpr OptionalTrackText(std::nullopt_t) {} // NOLINT: as std::optional
    constexpr OptionalTrackText(const char* text) : text_(text) {} // NOLINT: written as literals
    OptionalTrackText(const std::string&) = delete;

    explicit operator bool() const { return text_ != nullptr; }
    bool has_value() const { return text_ != nullptr; }
    TrackText operator*() const { return TrackText(text_); }
    TrackText value_or(const char* otherwise) const { return TrackText(text_ ? text_ : otherwise); }

    friend bool operator==(OptionalTrackText a, const std::optional<std::string>& b) {
        return a ? b && *a == *b : !b;
    }
    friend bool operator==(OptionalTrackText a, OptionalTrackText b) {
        return a && b ? *a == *b : !a && !b;
    }
    friend bool operator==(OptionalTrackText a, std::nullopt_t) { return !a; }
    friend std::ostream& operator<<(std::ostream& out, OptionalTrackText text) {
        return text ? out << *text : out << "(none)";
    }

private:
    const char* text_ = nullptr;
};

#pragma once

#include <functional>
#include <string>
#include <string_view>

// Reads an exported library file (an XML property list) the way Music and iTunes write it, without
// an XML parser: elements with or without attributes, text with the five entities and character
// references, an XML declaration of version 1.0 in UTF-8 and a document type line before the root.
// Anything else (a comment, CDATA, a processing instruction, a document type with declarations of
// its own, another encoding, a carriage return, a namespace prefix, text that is not UTF-8, markup
// that is not well-formed) makes it decline before it tells anything, and the caller reads the file
// with libxml2, which agrees with it wherever both read.
namespace PlistScanner {

// The property-list vocabulary as the scanner tells it: each name at one address in the whole
// program, so that a listener knows them by their pointers.
namespace Names {
inline constexpr char key[] = "key";
inline constexpr char string[] = "string";
inline constexpr char integer[] = "integer";
inline constexpr char dict[] = "dict";
inline constexpr char array[] = "array";
inline constexpr char trueValue[] = "true";
inline constexpr char falseValue[] = "false";
inline constexpr char real[] = "real";
inline constexpr char date[] = "date";
inline constexpr char data[] = "data";
inline constexpr char plist[] = "plist";
} // namespace Names

// What the reader is told, in the document's order, as a SAX parser tells it: element names as
// the property-list vocabulary's own constants (the same pointer for the same name; any other name
// comes as ""), text in pieces to be joined.
class Events {
public:
    virtual ~Events() = default;
    virtual void start(const char* name) = 0;
    virtual void end(const char* name) = 0;
    virtual void characters(const char* text, size_t length) = 0;
    // Asked now and then: true stops the reading (a newer load replaced this one).
    virtual bool stopped() { return false; }
};

// Tells `events` all of `document` in one walk; false (and why in `declined`) when it is not
// within what this reads, or when `events` stopped it. What can be checked before anything is told
// (the declaration, the characters) is; `told` says whether `events` heard part of the document
// before the walk declined. `passed` hears, every few megabytes, how far the walk has come: a
// mapped file's pages behind it can go.
bool read(std::string_view document, Events& events, std::string* declined, bool* told,
          const std::function<void(size_t offset)>& passed = {});

} // namespace PlistScanner

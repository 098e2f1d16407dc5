#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The pieces of XML that the scanners of the players' and the exported libraries' files read
// without an XML parser: each says no to anything outside what those programs write, and the
// caller then reads the file with a full parser.
namespace XmlText {

// The blanks between markup the scanners take: space, line feed, tab (a carriage return is the
// full parser's, which turns it into a line feed).
inline bool isSpace(char c) { return c == ' ' || c == '\n' || c == '\t'; }

// Whether `text` holds only UTF-8 without control characters other than tab and line feed.
bool plainText(std::string_view text);

// `text` with its entities and character references decoded into `out`; false for one XML would
// refuse or one a document type would define.
bool decode(std::string_view text, std::string* out);

// The element or attribute name at `at` (up to a blank, '>', '/' or '='): ASCII letters, digits,
// '-', '_', '.' and ':', starting with a letter or '_'; empty for anything else.
std::string_view nameAt(std::string_view s, size_t at);

// Whether `attributes` is a list of name="value" (or name='value') pairs apart by blanks, each
// name once, values without markup, entities or blanks a parser would normalize; the value of
// "type" goes to `type` when asked for.
bool attributeList(std::string_view attributes, std::string_view* type = nullptr);

// Where the document starts after a byte-order mark and an XML declaration of version 1.0 in
// UTF-8 (the only ones taken); npos for any other declaration.
size_t afterDeclaration(std::string_view document);

} // namespace XmlText

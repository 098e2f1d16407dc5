#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// How names compare and are searched for the browsing clients: folded, lower case and without
// accents. A name of ASCII alone is its own folded form read without letter case, so only other
// names need a folded copy. Pure.
namespace FoldedText {

bool isAscii(std::string_view text);
char lower(char c); // ASCII letters only
// Lower case, without accents.
std::string fold(std::string_view utf8);
// Whether `folded` (a word of `searchWords`) appears in `text`, ASCII letters of any case.
bool containsFolded(std::string_view text, std::string_view folded);
// `a` against `b` as `fold` would order them, where both are folded or ASCII.
int compareFolded(std::string_view a, std::string_view b);
// The first sixteen bytes of a folded (or ASCII) name, lower case, as two numbers that order as
// the names do; shorter names are filled with zeros, which sort first.
std::array<uint64_t, 2> sortPrefix(std::string_view name);
// A search text as words, each folded: quotes, "*" and "+" separate words as blanks do, and an
// empty text or `""` has no words, which every song, album and artist matches.
std::vector<std::string> searchWords(std::string_view query);

} // namespace FoldedText

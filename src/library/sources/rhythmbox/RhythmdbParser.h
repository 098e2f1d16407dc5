#pragma once

#include "library/snapshot/LibraryLoadResult.h"
#include "library/sources/rhythmbox/RhythmdbScanner.h"

#include <QString>
#include <string_view>
#include <variant>
#include <vector>

// The songs of rhythmdb.xml (entries of type "song" whose location is a local file) read with
// libxml2's streaming parser: for what the scanner does not read, and as the reference it is
// checked against.
namespace RhythmdbParser {

std::variant<std::vector<RhythmdbEntry>, LibraryLoadError> parse(const QString& path, std::string_view document);

} // namespace RhythmdbParser

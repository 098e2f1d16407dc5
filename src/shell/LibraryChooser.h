#pragma once

#include "present/LibraryChoice.h"
#include "shell/PortalFileChooser.h"

#include <QString>
#include <optional>
#include <vector>

class QWidget;

// "Choose Library…": asks which kind of library first (a music player's library found in the
// user's folders is one click), then for a music folder or a library file in the desktop's own
// file chooser (the XDG portal, where the desktop provides one). Nothing when the person cancels.
namespace LibraryChooser {

// `parent`: the window it is asked from; the question opens centred on it.
std::optional<QString> ask(QWidget* parent, const std::vector<LibraryChoice>& found,
                           const PortalFileChooser& portal = PortalFileChooser());

} // namespace LibraryChooser

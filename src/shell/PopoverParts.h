#pragma once

#include "present/StatusModel.h"

#include <QPixmap>
#include <QString>

class QLabel;
class QVBoxLayout;
class QWidget;

// The popover's building blocks, shared by its sections.
namespace PopoverParts {

// A label for plain text (library and network texts are data, never markup), wrapped or not.
QLabel* label(QWidget* parent, bool wrap = true);
// A rounded, tinted card with its own vertical layout.
QVBoxLayout* card(QWidget* widget, const QString& name, Tone tone, int radius, int inset, int spacing);
// The status dot in the header.
QPixmap dotPixmap(Tone tone);

} // namespace PopoverParts

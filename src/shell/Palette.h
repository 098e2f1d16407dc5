#pragma once

#include "present/StatusModel.h"

#include <QColor>
#include <QFont>
#include <QLabel>

// How the view models' tones and sizes look in widgets.
namespace Palette {

QColor color(Tone tone);
QFont font(const StyledText& text);
// Applies text, font and colour of `text` to `label`.
void apply(QLabel* label, const StyledText& text);
// A rounded panel tinted with `tone` at 8 % opacity (or white for `Tone::primary`).
QString panelStyle(Tone tone, int radius);

} // namespace Palette

#pragma once

#include "present/StatusModel.h"

#include <QColor>
#include <QFont>
#include <QLabel>
#include <QPalette>

// How the view models' tones and sizes look in widgets.
namespace Palette {

// What text needs against its background (WCAG AA for normal text).
inline constexpr double minimumContrast = 4.5;

// The colour of `tone` in the application's palette, light or dark: at least `minimumContrast`
// against the window and against the cards tinted with a tone.
QColor color(Tone tone);
// `ink` (with its alpha) drawn over an opaque `background`.
QColor over(const QColor& ink, const QColor& background);
// The contrast ratio of `ink` drawn over `background`, from 1 to 21.
double contrast(const QColor& ink, const QColor& background);
// `ink` made darker or lighter (its hue kept) until it has `wanted` contrast against `background`.
QColor readable(QColor ink, const QColor& background, double wanted);
// A dark palette as dark desktop themes (Adwaita-dark, Breeze Dark) set it: light text on a dark
// window, a light blue for links. What the dark screenshots and the contrast tests are drawn in.
QPalette darkTheme();
// The see-through fill of a card tinted with `tone`.
QColor panelTint(const QColor& tone);
// What a card of `tone` looks like on the window (white for `Tone::primary`, the QR code's card).
QColor card(Tone tone);
QFont font(const StyledText& text);
// Applies text, font and colour of `text` to `label`.
void apply(QLabel* label, const StyledText& text);
// A rounded panel tinted with `tone` at 8 % opacity (or white for `Tone::primary`, in every theme).
QString panelStyle(Tone tone, int radius);

} // namespace Palette

#include "shell/Palette.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>

namespace Palette {

QColor color(Tone tone) {
    switch (tone) {
    case Tone::primary: return QApplication::palette().color(QPalette::WindowText);
    case Tone::secondary: {
        QColor text = QApplication::palette().color(QPalette::WindowText);
        text.setAlphaF(0.62);
        return text;
    }
    case Tone::warning: return QColor(255, 149, 0);
    case Tone::success: return QColor(52, 199, 89);
    case Tone::failure: return QColor(255, 59, 48);
    case Tone::accent: return QColor(0, 122, 255);
    }
    return {};
}

QFont font(const StyledText& text) {
    QFont font = text.monospaced ? QFontDatabase::systemFont(QFontDatabase::FixedFont) : QApplication::font();
    // The sizes are for a 10-point desktop font: a user who chose larger text gets larger text here too.
    const double desktopPoints = QApplication::font().pointSizeF();
    font.setPointSizeF(text.points * (desktopPoints > 0 ? desktopPoints / 10.0 : 1.0));
    font.setWeight(text.semibold ? QFont::DemiBold : QFont::Normal);
    return font;
}

void apply(QLabel* label, const StyledText& text) {
    // Titles, names and paths come from the library and the network: never read them as markup.
    label->setTextFormat(Qt::PlainText);
    // Only what changed is set: each setter relayouts and repaints the label, and the popover
    // applies every text again whenever anything changes.
    if (label->text() != text.text) {
        label->setText(text.text);
    }
    const QFont wanted = font(text);
    if (label->font() != wanted) {
        label->setFont(wanted);
    }
    const QColor tint = color(text.tone);
    if (label->palette().color(QPalette::WindowText) != tint) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, tint);
        label->setPalette(palette);
    }
}

QString panelStyle(Tone tone, int radius) {
    if (tone == Tone::primary) {
        return QStringLiteral("background: white; border-radius: %1px;").arg(radius);
    }
    const QColor c = color(tone);
    return QStringLiteral("background: rgba(%1, %2, %3, 0.08); border-radius: %4px;")
        .arg(c.red()).arg(c.green()).arg(c.blue()).arg(radius);
}

} // namespace Palette

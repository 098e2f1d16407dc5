#include "shell/Palette.h"

#include <QApplication>
#include <QFontDatabase>
#include <QPalette>
#include <algorithm>
#include <cmath>

namespace Palette {

namespace {

// The tones' own colours, as the Mac draws them; made readable on the window below.
QColor toneColor(Tone tone) {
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

} // namespace

QColor over(const QColor& ink, const QColor& background) {
    const double a = ink.alphaF();
    return QColor::fromRgbF(static_cast<float>(ink.redF() * a + background.redF() * (1 - a)),
                            static_cast<float>(ink.greenF() * a + background.greenF() * (1 - a)),
                            static_cast<float>(ink.blueF() * a + background.blueF() * (1 - a)));
}

double contrast(const QColor& ink, const QColor& background) {
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const QColor opaque = over(ink, background);
    const double a = luminance(opaque) + 0.05;
    const double b = luminance(background) + 0.05;
    return a > b ? a / b : b / a;
}

QColor readable(QColor ink, const QColor& background, double wanted) {
    // Darker on a light background, lighter on a dark one, keeping the hue: the tone stays
    // recognisable and the text stays legible in a high-contrast or dark theme.
    const bool lightBackground = contrast(Qt::black, background) >= contrast(Qt::white, background);
    for (int step = 0; step < 100 && contrast(ink, background) < wanted; ++step) {
        const float alpha = ink.alphaF();
        QColor adjusted = ink.toHsl();
        const float lightness = adjusted.lightnessF();
        adjusted.setHslF(adjusted.hslHueF(), adjusted.hslSaturationF(),
                         std::clamp(lightness + (lightBackground ? -0.02f : 0.02f), 0.0f, 1.0f), alpha);
        if (adjusted.alphaF() < 1 && (lightness <= 0 || lightness >= 1)) {
            adjusted.setAlphaF(std::min(1.0f, alpha + 0.05f)); // at black or white: less see-through
        }
        ink = adjusted.toRgb();
    }
    return ink;
}

QPalette darkTheme() {
    QPalette dark;
    dark.setColor(QPalette::Window, QColor(0x2b, 0x2b, 0x2b));
    dark.setColor(QPalette::WindowText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    dark.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    dark.setColor(QPalette::ButtonText, QColor(0xee, 0xee, 0xee));
    dark.setColor(QPalette::Link, QColor(0x78, 0xae, 0xed));
    return dark;
}

QColor panelTint(const QColor& tone) {
    QColor tint = tone;
    tint.setAlphaF(0.08f);
    return tint;
}

QColor card(Tone tone) {
    const QColor window = QApplication::palette().color(QPalette::Window);
    return tone == Tone::primary ? QColor(Qt::white) : over(panelTint(toneColor(tone)), window);
}

QColor color(Tone tone) {
    // Text sits on the window or on a card tinted with a tone (a notice, the transfer card):
    // readable on each. Every step only darkens (or only lightens), so one that satisfies the
    // last background keeps the earlier ones satisfied.
    QColor ink = toneColor(tone);
    const QColor window = QApplication::palette().color(QPalette::Window);
    for (const QColor& background : {window, card(Tone::warning), card(Tone::success), card(Tone::failure),
                                     card(Tone::accent)}) {
        ink = readable(ink, background, minimumContrast);
    }
    return ink;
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
        // White in every theme: the QR code is scanned off it.
        return QStringLiteral("background: white; border-radius: %1px;").arg(radius);
    }
    const QColor c = panelTint(toneColor(tone));
    return QStringLiteral("background: rgba(%1, %2, %3, %4); border-radius: %5px;")
        .arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alphaF()).arg(radius);
}

} // namespace Palette

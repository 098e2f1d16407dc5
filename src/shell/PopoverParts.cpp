/*
 * Makes the plain-text labels, tinted cards and status dot that the popover is put together from,
 * with the colours taken from Palette.
 */
#include "shell/PopoverParts.h"

#include "shell/Palette.h"

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace PopoverParts {

QLabel* label(QWidget* parent, bool wrap) {
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setWordWrap(wrap);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

QVBoxLayout* card(QWidget* widget, const QString& name, Tone tone, int radius, int inset, int spacing) {
    widget->setObjectName(name);
    widget->setAttribute(Qt::WA_StyledBackground);
    // The style is bound to the object name, since a bare rule would also be inherited by the
    // card's children. The name must therefore be a valid style sheet identifier.
    widget->setStyleSheet(QStringLiteral("#%1 { %2 }").arg(name, Palette::panelStyle(tone, radius)));
    auto* layout = new QVBoxLayout(widget);
    layout->setContentsMargins(inset, inset, inset, inset);
    layout->setSpacing(spacing);
    return layout;
}

QPixmap dotPixmap(Tone tone) {
    QPixmap pixmap(18, 18);
    // 18 pixels at ratio 2 make a dot 9 units wide, so the ellipse below is given in units of 9.
    pixmap.setDevicePixelRatio(2);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Palette::color(tone));
    painter.setPen(Qt::NoPen);
    painter.drawEllipse(QRectF(0, 0, 9, 9));
    return pixmap;
}

} // namespace PopoverParts

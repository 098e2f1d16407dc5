#include "shell/TrayIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace TrayIcons {

QString statusSymbolName(qint64 inFlightCount) {
    return inFlightCount == 0 ? idleSymbol : transferringSymbol;
}

namespace {

QPixmap draw(const QString& symbol, int size) {
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    const QColor ink(0x3a, 0x3a, 0x3c);
    if (symbol == transferringSymbol) {
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(0, 122, 255));
        p.drawEllipse(QRectF(4, 4, 56, 56));
        QPainterPath arrow;
        arrow.moveTo(32, 46);
        arrow.lineTo(18, 30);
        arrow.lineTo(27, 30);
        arrow.lineTo(27, 16);
        arrow.lineTo(37, 16);
        arrow.lineTo(37, 30);
        arrow.lineTo(46, 30);
        arrow.closeSubpath();
        p.setBrush(Qt::white);
        p.drawPath(arrow);
        return pixmap;
    }
    // A watch: strap, case, and radio waves on both sides.
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(24, 4, 16, 10), 3, 3);
    p.drawRoundedRect(QRectF(24, 50, 16, 10), 3, 3);
    p.drawRoundedRect(QRectF(18, 12, 28, 40), 8, 8);
    p.setBrush(QColor(0xf2, 0xf2, 0xf7));
    p.drawRoundedRect(QRectF(22, 16, 20, 32), 5, 5);
    QPen wave(ink, 4, Qt::SolidLine, Qt::RoundCap);
    p.setPen(wave);
    p.setBrush(Qt::NoBrush);
    p.drawArc(QRectF(4, 20, 16, 24), 110 * 16, 140 * 16);
    p.drawArc(QRectF(44, 20, 16, 24), -70 * 16, 140 * 16);
    return pixmap;
}

} // namespace

QIcon icon(const QString& symbol) {
    QIcon result;
    for (int size : {16, 22, 24, 32, 48, 64}) {
        result.addPixmap(draw(symbol, size));
    }
    return result;
}

} // namespace TrayIcons

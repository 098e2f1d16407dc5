#include "shell/TrayIcons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace TrayIcons {

QString statusSymbolName(qint64 inFlightCount) {
    return inFlightCount == 0 ? idleSymbol : transferringSymbol;
}

namespace {

// A wristwatch that fills its square, so that it reads as one at 16 to 24 pixels: the strap from
// edge to edge, a wide case, and a face with two hands; while transferring, the face turns blue
// with a white down arrow. Drawn on a 64-unit grid.
// The transfer's down arrow, on the 64-unit grid.
QPainterPath downArrow() {
    QPainterPath arrow;
    arrow.moveTo(32, 44);
    arrow.lineTo(21, 32);
    arrow.lineTo(28, 32);
    arrow.lineTo(28, 20);
    arrow.lineTo(36, 20);
    arrow.lineTo(36, 32);
    arrow.lineTo(43, 32);
    arrow.closeSubpath();
    return arrow;
}

QPixmap drawSymbolic(const QString& symbol, int size, const QColor& ink) {
    // The same silhouette in one colour: strap, case and crown in ink, the face cut out of the
    // case, the hands (or the arrow while transferring) in ink inside it.
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    p.setPen(Qt::NoPen);
    p.setBrush(ink);
    p.drawRoundedRect(QRectF(19, 0, 26, 64), 5, 5);
    p.drawRoundedRect(QRectF(8, 10, 48, 44), 12, 12);
    p.drawRoundedRect(QRectF(55, 26, 6, 12), 2, 2);
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    p.drawRoundedRect(QRectF(14, 16, 36, 32), 8, 8);
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    if (symbol == transferringSymbol) {
        p.drawPath(downArrow());
    } else {
        p.setPen(QPen(ink, 5, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(32, 32), QPointF(32, 21));
        p.drawLine(QPointF(32, 32), QPointF(40, 36));
    }
    return pixmap;
}

QPixmap draw(const QString& symbol, int size, const Look& look) {
    if (look.style == Style::symbolic) {
        return drawSymbolic(symbol, size, look.ink.isValid() ? look.ink : QColor(0xf6, 0xf5, 0xf4));
    }
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(size / 64.0, size / 64.0);
    // Strap and case in a middle grey, which stands out from a dark panel and a light one alike
    // (a dark case vanished on dark panels, and the light face alone read as the panel's clock).
    const QColor body(0x8a, 0x8a, 0x8e);
    const QColor ink(0x1c, 0x1c, 0x1e);
    p.setPen(Qt::NoPen);
    p.setBrush(body);
    p.drawRoundedRect(QRectF(19, 0, 26, 64), 5, 5);  // the strap, top to bottom
    p.drawRoundedRect(QRectF(8, 10, 48, 44), 12, 12); // the case
    p.drawRoundedRect(QRectF(55, 26, 6, 12), 2, 2);   // the crown
    const bool transferring = symbol == transferringSymbol;
    p.setBrush(transferring ? QColor(0, 122, 255) : QColor(0xf2, 0xf2, 0xf7));
    p.drawRoundedRect(QRectF(14, 16, 36, 32), 8, 8);  // the face
    if (transferring) {
        p.setBrush(Qt::white);
        p.drawPath(downArrow());
    } else {
        QPen hand(ink, 5, Qt::SolidLine, Qt::RoundCap);
        p.setPen(hand);
        p.drawLine(QPointF(32, 32), QPointF(32, 21)); // the minute hand
        p.drawLine(QPointF(32, 32), QPointF(40, 36)); // the hour hand
    }
    return pixmap;
}

} // namespace

Look lookFor(const QString& currentDesktop) {
    for (const QString& desktop : currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        for (const char* symbolic : {"GNOME", "Unity", "Budgie", "Pantheon"}) {
            if (desktop.compare(QLatin1String(symbolic), Qt::CaseInsensitive) == 0) {
                return {Style::symbolic, QColor(0xf6, 0xf5, 0xf4)}; // these panels are dark
            }
        }
    }
    return {};
}

QImage image(const QString& symbol, int size, const Look& look) { return draw(symbol, size, look).toImage(); }

QIcon icon(const QString& symbol, const Look& look) {
    QIcon result;
    for (int size : {16, 20, 22, 24, 32, 48, 64}) {
        result.addPixmap(draw(symbol, size, look));
    }
    return result;
}

} // namespace TrayIcons

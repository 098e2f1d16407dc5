/*
 * Draws a label's text shortened to the current width while text() keeps the whole string.
 * Painting and the tooltip both go through shownText(), so they agree on whether anything is cut.
 */
#include "shell/ElidedLabel.h"

#include <QHelpEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>
#include <QToolTip>

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    // Ignoring the horizontal size hint lets a layout make the label narrower than its text.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

QString ElidedLabel::shownText() const {
    return fontMetrics().elidedText(text(), mode_, contentsRect().width());
}

QString ElidedLabel::toolTipText() const { return shownText() == text() ? QString() : text(); }

QString ElidedLabel::plainToolTip(const QString& text) {
    // Rich text on purpose, with the text escaped: Qt would take a plain text that looks like
    // markup ("<b>Live</b>") for rich text and render it.
    return QStringLiteral("<qt>") + text.toHtmlEscaped() + QStringLiteral("</qt>");
}

QSize ElidedLabel::minimumSizeHint() const {
    const QSize full = QLabel::minimumSizeHint();
    // Room for one wide letter and the ellipsis, at the usual height.
    return {fontMetrics().horizontalAdvance(QStringLiteral("M…")), full.height()};
}

bool ElidedLabel::event(QEvent* event) {
    if (event->type() == QEvent::ToolTip) {
        const QString tip = toolTipText();
        if (tip.isEmpty()) {
            // A tip left from an earlier, longer text is taken down.
            QToolTip::hideText();
            event->ignore();
        } else {
            QToolTip::showText(static_cast<QHelpEvent*>(event)->globalPos(), plainToolTip(tip), this);
        }
        // Handled in both cases, so QLabel does not show a tooltip of its own.
        return true;
    }
    return QLabel::event(event);
}

void ElidedLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    QStyleOption option;
    option.initFrom(this);
    style()->drawItemText(&painter, contentsRect(), static_cast<int>(alignment()), option.palette, isEnabled(),
                          shownText(), foregroundRole());
}

/*
 * Shows a one-link rich-text label and hands a clicked address to the given function, or ignores
 * the click if there is none.
 */
#include "shell/WhyLink.h"

#include "shell/Palette.h"

WhyLink::WhyLink(std::function<void(const QUrl&)> open, QWidget* parent) : QLabel(parent) {
    setAccessibleName(WhyLink::tr("Why?"));
    setAccessibleDescription(WhyLink::tr("Opens the support page about protected songs"));
    setTextFormat(Qt::RichText);
    connect(this, &QLabel::linkActivated, this, [open = std::move(open)](const QString& link) {
        if (open) {
            open(QUrl(link));
        }
    });
}

void WhyLink::setPage(const QString& page, double pointSize) {
    setFont(Palette::font(StyledText{{}, pointSize, Tone::accent}));
    // Escaping keeps a quote or ampersand in the address from breaking the href attribute.
    setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(page.toHtmlEscaped(), WhyLink::tr("Why?")));
}

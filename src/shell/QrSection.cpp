/*
 * Builds a code card and its toggle button once, then redraws both from the StatusModel::Qr passed
 * to draw(). The button only calls `toggled`: nothing here flips the shown state, so the card
 * changes when the owner next calls draw(). Between draws the label's pixmap and shownPayload_
 * serve as a cache, so a hidden card keeps its image for the next time it is shown.
 */
#include "shell/QrSection.h"

#include "shell/Palette.h"
#include "shell/PopoverParts.h"
#include "shell/QrImage.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

QrSection::QrSection(QWidget* parent, QVBoxLayout* layout, std::function<void()> toggled) {
    card_ = new QWidget(parent);
    QVBoxLayout* cardLayout = PopoverParts::card(card_, QStringLiteral("qrCard"), Tone::primary, 10, 12, 6);
    image_ = new QLabel(card_);
    image_->setFixedSize(170, 170);
    image_->setAccessibleName(QCoreApplication::translate("StatusView", "Pairing QR code"));
    caption_ = PopoverParts::label(card_);
    caption_->setAlignment(Qt::AlignCenter);
    cardLayout->addWidget(image_, 0, Qt::AlignHCenter);
    cardLayout->addWidget(caption_);
    toggle_ = new QPushButton(parent);
    toggle_->setAccessibleDescription(
        QCoreApplication::translate("StatusView", "Shows or hides the code the Orvella pairing page scans"));
    // `parent` is the connection's context: the callback stops with the popover, not with this
    // object.
    QObject::connect(toggle_, &QPushButton::clicked, parent, std::move(toggled));
    layout->addWidget(card_, 0, Qt::AlignHCenter);
    layout->addWidget(toggle_, 0, Qt::AlignHCenter);
}

void QrSection::draw(const StatusModel::Qr& qr, bool connectable) {
    toggle_->setText(qr.toggleTitle);
    toggle_->setFont(Palette::font(StyledText{{}, qr.shown ? 11.0 : 13.0, Tone::primary}));
    bool haveImage = false;
    if (qr.shown) {
        // The null test covers a first draw with an empty payload, which equals the initial
        // shownPayload_. It also means a payload that failed to encode is tried again at each draw
        // while shown.
        if (qr.payload != shownPayload_ || image_->pixmap().isNull()) {
            shownPayload_ = qr.payload;
            if (const std::optional<QImage> image = qrImage(qr.payload)) {
                // Sharp module edges: scaled without smoothing.
                image_->setPixmap(QPixmap::fromImage(image->scaled(170, 170, Qt::IgnoreAspectRatio, Qt::FastTransformation)));
            } else {
                image_->clear();
            }
        }
        haveImage = !image_->pixmap().isNull();
        Palette::apply(caption_, StyledText{qr.caption, 10.5, Tone::primary});
        QPalette captionPalette = caption_->palette();
        // Black at 191 of 255, about 75% opaque, whatever the theme's text colour.
        captionPalette.setColor(QPalette::WindowText, QColor(0, 0, 0, 191));
        caption_->setPalette(captionPalette);
    }
    card_->setVisible(qr.shown && haveImage);
    image_->setAccessibleDescription(qr.spoken);
    toggle_->setVisible(connectable);
}

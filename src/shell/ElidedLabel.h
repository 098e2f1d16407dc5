#pragma once

#include <QLabel>

// A one-line label for outside texts (titles, names, paths): when the text does not fit, it ends
// with "…" inside the label's own width instead of being cut mid-letter, and the whole text is the
// tooltip, as plain text whatever it looks like. It can be narrower than its text, so a layout
// gives its neighbours their room first.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;
    // What the tooltip shows now: the whole text when it is cut, else nothing. Worked out when the
    // tooltip is asked for, so it always follows the text.
    QString toolTipText() const;
    // Where the "…" goes: at the end (the default), or in the middle for a path.
    void setElideMode(Qt::TextElideMode mode) { mode_ = mode; }
    // `text` as a tooltip that Qt shows character for character, even when it looks like markup.
    static QString plainToolTip(const QString& text);

    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Qt::TextElideMode mode_ = Qt::ElideRight;
};

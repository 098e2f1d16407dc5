#pragma once

#include <QLabel>

// A one-line label for outside texts (titles, names, paths): when the text does not fit, it ends
// with "…" inside the label's own width instead of being cut mid-letter, and the whole text is the
// tooltip. It can be narrower than its text, so a layout gives its neighbours their room first.
class ElidedLabel : public QLabel {
    Q_OBJECT
public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    // The text as drawn at the current width.
    QString shownText() const;

    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void updateToolTip();
};

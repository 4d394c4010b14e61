#pragma once

#include <QAbstractButton>

namespace ui {
class SpinnerView;
}

// The face of a catalogue category: a pill with the category's name, filled with the accent
// colour and led by a popcorn symbol when selected, with a small spinner in the symbol's place
// while the selected category loads. It is drawn in the appearance opposite the window's, so
// it stands out on the page. The twins XTCCategoryCard and STBGenreCard bind it to their models.
class CategoryCardButton : public QAbstractButton {
    Q_OBJECT
    // How far the accent background has come in, 0 to 1 (a spring may pass 1 for a moment).
    Q_PROPERTY(qreal selectionFill READ selectionFill WRITE setSelectionFill)
public:
    static constexpr int pillHeight = 34;
    static constexpr int horizontalInset = 15;
    // Room around the pill for its shadow.
    static constexpr int shadowMargin = 3;

    explicit CategoryCardButton(QString title, QWidget* parent = nullptr);

    QString title() const { return title_; }
    bool isSelectedCard() const { return selected_; }
    bool showsSpinner() const;
    bool showsSymbol() const { return selected_ && !loading_; }
    void setLook(bool selected, bool loading);
    qreal selectionFill() const { return selectionFill_; }
    void setSelectionFill(qreal fill);
    // The pill without the shadow's room.
    QRect pillRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int leadingWidth() const;
    // Kept apart from the button's text, where an "&" in a portal's name would make a shortcut.
    QString title_;
    bool selected_ = false;
    bool loading_ = false;
    qreal selectionFill_ = 0;
    ui::SpinnerView* spinner_;
};

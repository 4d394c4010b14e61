#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// A film's or series' overview in at most three lines; a long one fades out under a "More"
// button that opens the whole text in a sheet.
class MoreText : public QWidget {
    Q_OBJECT
public:
    enum class Layout { Nothing, Plain, Expandable };

    MoreText(QString title, QString overview, QWidget* parent = nullptr);

    // Trimmed, each pair of line feeds made one.
    static QString displayText(const QString& overview);
    static Layout layoutFor(const QString& displayText);
    static constexpr int expandableLength = 31;

    Layout layout() const { return layout_; }
    QString text() const { return text_; }
    bool showsFullText() const { return showFullText_; }
    // Presents the whole text over the screen, as the "More" button does.
    void openFullText();
    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QRect moreRect() const;
    QString title_;
    QString text_;
    Layout layout_;
    bool showFullText_ = false;
};

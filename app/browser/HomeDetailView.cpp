#include "app/browser/HomeDetailView.h"

#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

class HomeDetailView::PillButton : public QAbstractButton {
public:
    explicit PillButton(QWidget* parent) : QAbstractButton(parent), spinner_(new ui::SpinnerView(this))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_Hover);
        spinner_->setColor(QColor(Qt::gray));
        setSpinning(true); // until the first texts
    }
    QString title, subtitle;
    bool spinning() const { return spinning_; }
    void setSpinning(bool on)
    {
        spinning_ = on;
        spinner_->setVisible(on);
        update();
    }
    static QFont titleFont() { return ui::Font::system(8, QFont::Bold); }
    static QFont subtitleFont() { return ui::Font::preferred(ui::TextStyle::Footnote); }
    QSize sizeHint() const override
    {
        const int w = std::max(QFontMetrics(titleFont()).horizontalAdvance(title),
                               QFontMetrics(subtitleFont()).horizontalAdvance(subtitle));
        return QSize(std::max(80, w + 28), 36);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        if (isDown() || underMouse()) {
            QColor fill(Qt::gray);
            fill.setAlphaF(0.35);
            QPainterPath pill;
            pill.addRoundedRect(QRectF(rect()), 18, 18);
            painter.fillPath(pill, fill);
        }
        if (spinning_)
            return;
        const QColor secondary = ui::Theme::shared().palette().secondaryLabel;
        painter.setPen(secondary);
        const QFontMetrics top(titleFont()), bottom(subtitleFont());
        const int total = top.height() + bottom.height();
        const int y = (height() - total) / 2;
        painter.setFont(titleFont());
        painter.drawText(QRect(0, y, width(), top.height()), Qt::AlignCenter, top.elidedText(title, Qt::ElideRight, width() - 8));
        painter.setFont(subtitleFont());
        painter.drawText(QRect(0, y + top.height(), width(), bottom.height()), Qt::AlignCenter,
                         bottom.elidedText(subtitle, Qt::ElideRight, width() - 8));
    }
    void resizeEvent(QResizeEvent*) override
    {
        const int side = 18;
        spinner_->setGeometry((width() - side) / 2, (height() - side) / 2, side, side);
    }

private:
    ui::SpinnerView* spinner_;
    bool spinning_ = false;
};

HomeDetailView::HomeDetailView(QWidget* parent) : QWidget(parent), button_(new PillButton(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 4, 0, 4);
    layout->addWidget(button_);
    connect(button_, &QAbstractButton::clicked, this, &HomeDetailView::openMenu);
}

QAbstractButton& HomeDetailView::labelButton() const
{
    return *button_;
}

QSize HomeDetailView::sizeHint() const
{
    return button_->sizeHint() + QSize(0, 8);
}

void HomeDetailView::openMenu()
{
    if (menu_)
        ui::MenuView::popup(menu_, button_->mapToGlobal(QPoint(0, 0)), button_);
}

void HomeDetailView::update(const QString& title, const QString& subtitle)
{
    title_ = title;
    subtitle_ = subtitle;
    button_->title = title;
    button_->subtitle = subtitle;
    button_->setSpinning(false);
    button_->updateGeometry(); // a longer line ("1 minute ago") widens the pill instead of being cut
}

void HomeDetailView::setShowsActivityIndicator(bool shows)
{
    showsActivityIndicator_ = shows;
    if (shows) {
        button_->title.clear();
        button_->subtitle.clear();
    } else {
        button_->title = title_.value_or(QString());
        button_->subtitle = subtitle_.value_or(QString());
    }
    button_->setSpinning(shows);
}

bool HomeDetailView::isSpinning() const
{
    return button_->spinning();
}

QString HomeDetailView::shownTitle() const
{
    return button_->spinning() ? QString() : button_->title;
}

QString HomeDetailView::shownSubtitle() const
{
    return button_->spinning() ? QString() : button_->subtitle;
}

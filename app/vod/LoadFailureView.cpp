#include "app/vod/LoadFailureView.h"

#include "platform/ui/controls/Buttons.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

LoadFailureView::LoadFailureView(QString message, QWidget* parent)
    : QWidget(parent), message_(new QLabel(message)), retry_(new ui::PillButton(tr("Retry")))
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);
    message_->setTextFormat(Qt::PlainText);
    message_->setWordWrap(true);
    message_->setAlignment(Qt::AlignCenter);
    message_->setFont(ui::Font::preferred(ui::TextStyle::Subheadline));
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, ui::Theme::shared().palette().secondaryLabel);
    message_->setPalette(palette);
    retry_->setSymbol(QStringLiteral("arrow.clockwise"));
    column->addStretch();
    column->addWidget(message_);
    column->addWidget(retry_, 0, Qt::AlignHCenter);
    column->addStretch();
    connect(retry_, &QAbstractButton::clicked, this, &LoadFailureView::retryRequested);
}

QString LoadFailureView::message() const
{
    return message_->text();
}

void LoadFailureView::setMessageColor(const QColor& color)
{
    QPalette palette = message_->palette();
    palette.setColor(QPalette::WindowText, color);
    message_->setPalette(palette);
}

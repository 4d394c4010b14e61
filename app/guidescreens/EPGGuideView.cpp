#include "app/guidescreens/EPGGuideView.h"

#include "app/guidescreens/EPGChannelsList.h"

#include "app/guide/database/EPGChannelsRequest.h"
#include "app/guide/refresh/EPGManager.h"
#include "app/model/MaskedLinkText.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/ui/controls/Buttons.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/core/HostingController.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/presentation/PresentationHost.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {
QColor secondary(qreal alpha)
{
    QColor color = ui::Theme::shared().palette().secondaryLabel;
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}
QString colorStyle(const QColor& color)
{
    return QStringLiteral("color: %1").arg(color.name(QColor::HexArgb));
}
} // namespace

EPGGuideView::EPGGuideView(QUrl tvgURL, std::optional<QList<M3U::Channel>> playlist, GuideScreenServices services, QWidget* parent)
    : ui::NavigationController(nullptr, parent), tvgURL_(std::move(tvgURL)), playlist_(std::move(playlist)),
      services_(std::move(services))
{
    stack_ = new QStackedWidget;
    spinner_ = new QWidget;
    auto* spinnerLayout = new QVBoxLayout(spinner_);
    auto* spinner = new ui::SpinnerView(spinner_);
    spinner->setFixedSize(32, 32);
    spinnerLayout->addWidget(spinner, 0, Qt::AlignCenter);
    empty_ = makeEmptyView();
    failed_ = makeFailedView();
    stack_->addWidget(spinner_);
    stack_->addWidget(empty_);
    stack_->addWidget(failed_);

    auto* root = new ui::HostingController(stack_);
    root->setTitle(tr("Guide"));
    // The bar's centre: "Guide" over the source's address.
    auto* titleView = new QWidget;
    auto* titleLayout = new QVBoxLayout(titleView);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(0);
    auto* title = new QLabel(tr("Guide"), titleView);
    title->setFont(ui::Font::preferred(ui::TextStyle::Headline));
    title->setAlignment(Qt::AlignCenter);
    auto* subtitle = new QLabel(titleView);
    subtitle->setObjectName(QStringLiteral("guideSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setText(subtitleText());
    QFont footnote = ui::Font::preferred(ui::TextStyle::Footnote);
    footnote.setWeight(QFont::Medium);
    subtitle->setFont(footnote);
    subtitle->setStyleSheet(colorStyle(ui::Theme::shared().palette().systemGray));
    subtitle->setAlignment(Qt::AlignCenter);
    titleLayout->addWidget(title);
    titleLayout->addWidget(subtitle);
    root->navigationItem()->setTitleView(titleView);
    setViewControllers({root});
    ui::PresentationHost::setSheetMaterial(this, ui::Material::Thick);
}

EPGGuideView::~EPGGuideView() = default;

QString EPGGuideView::subtitleText() const
{
    return M3U::maskedLinkText(tvgURL_, M3U::LinkTextForm::decoded);
}

QWidget* EPGGuideView::makeEmptyView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(20);
    layout->addStretch();
    auto* symbol = new QLabel(view);
    if (auto image = ui::SymbolImage::system(QStringLiteral("calendar"), secondary(0.5)))
        symbol->setPixmap(image->pixmap(100, devicePixelRatioF()));
    symbol->setAlignment(Qt::AlignCenter);
    layout->addWidget(symbol);
    auto* text = new QLabel(tr("No Programs"), view);
    QFont font = ui::Font::preferred(ui::TextStyle::Title2);
    font.setWeight(QFont::DemiBold);
    text->setFont(font);
    text->setStyleSheet(colorStyle(secondary(0.7)));
    text->setAlignment(Qt::AlignCenter);
    layout->addWidget(text);
    auto* button = new ui::PillButton(tr("Update"), view);
    button->setObjectName(QStringLiteral("updateButton"));
    button->setFixedSize(280, 48);
    button->setFont(ui::Font::preferred(ui::TextStyle::Headline));
    button->setTint(ui::Theme::shared().accentColor());
    connect(button, &QAbstractButton::clicked, this, &EPGGuideView::updateGuide);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

QWidget* EPGGuideView::makeFailedView()
{
    auto* view = new QWidget;
    auto* layout = new QVBoxLayout(view);
    layout->setContentsMargins(40, 0, 40, 0);
    layout->setSpacing(20);
    layout->addStretch();
    failure_ = new QLabel(view);
    failure_->setTextFormat(Qt::PlainText);
    failure_->setWordWrap(true);
    failure_->setAlignment(Qt::AlignCenter);
    failure_->setStyleSheet(colorStyle(secondary(0.9)));
    layout->addWidget(failure_);
    auto* button = new ui::PillButton(tr("Retry"), view);
    button->setObjectName(QStringLiteral("retryButton"));
    button->setFixedSize(280, 48);
    button->setTint(ui::Theme::shared().accentColor());
    connect(button, &QAbstractButton::clicked, this, &EPGGuideView::retry);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    layout->addStretch();
    return view;
}

void EPGGuideView::showEvent(QShowEvent* event)
{
    ui::NavigationController::showEvent(event);
    if (!loadStarted_)
        loadChannels();
}

void EPGGuideView::retry()
{
    loadChannels();
}

void EPGGuideView::loadChannels()
{
    loadStarted_ = true;
    setState(State::loading);
    auto ticket = loading_.begin(this);
    [](platform::concurrency::LatestRequest::TargetTicket<EPGGuideView> ticket, EPGChannelsRequest request,
       std::shared_ptr<platform::sql::DatabasePool> pool) -> QCoro::Task<> {
        std::vector<EPG::Channel> guideChannels;
        std::exception_ptr error;
        try {
            auto reading = request.fetchAsync(pool);
            guideChannels = co_await reading;
        } catch (...) {
            error = std::current_exception();
        }
        auto* self = ticket.target();
        if (!self)
            co_return;
        if (error) {
            self->failure_->setText(tr("The guide could not be read.") + u'\n' + platform::ErrorHandle::describe(error));
            self->setState(State::failed);
            co_return;
        }
        self->apply(std::move(guideChannels));
    }(ticket, EPGChannelsRequest{tvgURL_}, services_.database);
}

void EPGGuideView::apply(std::vector<EPG::Channel> guideChannels)
{
    channels_ = EPGChannelPair::pairs(std::move(guideChannels), playlist_);
    if (channels_->empty()) {
        setState(State::empty);
        return;
    }
    list_ = new EPGChannelsList(*channels_, services_);
    stack_->addWidget(list_);
    // The rows take the keys, now and whenever a programme list pushed from them goes.
    ui::ViewController::setPreferredFocusWidget(stack_, &list_->collection());
    setState(State::list);
}

void EPGGuideView::setState(State state)
{
    state_ = state;
    switch (state) {
    case State::loading:
        stack_->setCurrentWidget(spinner_);
        break;
    case State::list:
        stack_->setCurrentWidget(list_);
        ui::ViewController::offerKeys(&list_->collection());
        break;
    case State::empty:
        stack_->setCurrentWidget(empty_);
        break;
    case State::failed:
        stack_->setCurrentWidget(failed_);
        break;
    }
    emit stateChanged();
}

void EPGGuideView::updateGuide()
{
    // The refresh outlives this screen; what it throws is the manager's to log.
    if (EPGManager* manager = services_.manager) {
        [](EPGManager* refresher, QUrl url) -> QCoro::Task<> {
            try {
                auto updating = refresher->update(url, true);
                co_await updating;
            } catch (const std::exception&) {
            }
        }(manager, tvgURL_);
    }
    dismiss(true);
}

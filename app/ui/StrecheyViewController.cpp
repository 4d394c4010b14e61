/*
 * Runs a scrolling page with a large header picture, a loading view that stands in until the data
 * is ready, and a navigation bar that follows the scroll. viewDidLoad builds both the page and the
 * loading view, and isLoaded_ decides which of them shows. A scroll bar change goes through
 * headerMoved, which stores the offset and the bar value, moves the content and calls applyBar.
 * The scroll area and content are null until viewDidLoad, so methods that use them outside it
 * check first. The header picture comes from a coroutine that can outlast the page.
 */
#include "app/ui/StrecheyViewController.h"

#include "app/ui/StrecheyLayout.h"
#include "app/ui/StrecheyView.h"
#include "platform/ui/controls/SpinnerView.h"
#include "platform/ui/drawing/Material.h"
#include "platform/ui/images/ImageLoader.h"
#include "platform/ui/images/RemoteImageView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/menu/MenuView.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

namespace {

constexpr int backRadius = 14;

// The round back button over the header: a chevron on a dark ultra-thin disc; it fades with the bar.
class BackCircleButton : public QAbstractButton {
public:
    explicit BackCircleButton(QWidget* parent = nullptr) : QAbstractButton(parent)
    {
        setFixedSize(2 * backRadius, 2 * backRadius);
        setCursor(Qt::PointingHandCursor);
        setToolTip(tr("Back"));
        setAccessibleName(tr("Back"));
    }
    void setOpacity(qreal opacity)
    {
        // applyBar calls this on every scroll step, so an unchanged value must not cost a repaint.
        if (opacity_ == opacity)
            return;
        opacity_ = opacity;
        update();
    }
    qreal opacity() const { return opacity_; }

protected:
    void paintEvent(QPaintEvent*) override
    {
        if (opacity_ <= 0)
            return;
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        p.setOpacity(opacity_);
        QPainterPath disc;
        disc.addEllipse(QRectF(rect()));
        p.save();
        // The disc is fainter than the chevron: at opacity_ 0.5 it is painted at 0.34 and the
        // chevron at 0.5. The save and restore around it bring the full value back for the
        // chevron.
        p.setOpacity(opacity_ * 0.68);
        ui::MaterialPainter::paint(p, disc, ui::Material::UltraThin, true);
        p.restore();
        if (auto chevron = ui::SymbolImage::named(QStringLiteral("chevron.backward"))) {
            const int side = 16;
            p.drawPixmap((width() - side) / 2, (height() - side) / 2, chevron->withTint(Qt::white).pixmap(side, devicePixelRatioF()));
        }
    }

private:
    qreal opacity_ = 1;
};

// The thick material over the loading picture.
class MaterialVeil : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        QPainterPath all;
        all.addRect(QRectF(rect()));
        ui::MaterialPainter::paint(p, all, ui::Material::Thick);
    }
};

// The loading view: the small picture under a thick material, a spinner and the title.
class LoadingView : public QWidget {
public:
    // The picture is created first, then the material, then the veil with the spinner and title.
    // Sibling widgets stack in creation order, so changing that order would hide one layer behind
    // another.
    LoadingView(const QString& title, const QUrl& source, QWidget* parent) : QWidget(parent), image_(new ui::RemoteImageView(this))
    {
        image_->setContentMode(ui::RemoteImageView::ContentMode::AspectFill);
        image_->setUrl(source);
        material_ = new MaterialVeil(this);
        veil_ = new QWidget(this);
        auto* layout = new QVBoxLayout(veil_);
        layout->addStretch();
        auto* spinner = new ui::SpinnerView(veil_);
        spinner->setFixedSize(28, 28);
        layout->addWidget(spinner, 0, Qt::AlignHCenter);
        auto* label = new QLabel(title, veil_);
        // Plain text keeps a title that contains markup characters from being read as rich text.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignCenter);
        label->setFont(ui::Font::preferred(ui::TextStyle::Subheadline));
        label->setContentsMargins(20, 0, 20, 0);
        ui::setThemedRole(label, QPalette::WindowText, [](const ui::Palette& palette) {
            QColor ink = palette.secondaryLabel;
            ink.setAlphaF(ink.alphaF() * 0.8);
            return ink;
        });
        layout->setSpacing(8);
        layout->addWidget(label);
        layout->addStretch();
    }

protected:
    void resizeEvent(QResizeEvent*) override
    {
        // The three layers overlap and belong to no layout, so they are sized by hand to fill the
        // view. The cast gives the list one element type.
        for (QWidget* layer : {static_cast<QWidget*>(image_), material_, veil_})
            layer->setGeometry(rect());
    }

private:
    ui::RemoteImageView* image_;
    QWidget* material_;
    QWidget* veil_;
};

// The pointers and the URL are taken by value because the coroutine goes on after its caller has
// returned. References would dangle once it suspends.
QCoro::Task<> loadHeader(QPointer<StrecheyViewController> controller, QPointer<StrecheyView> view, QUrl url)
{
    try {
        QCoro::Task<QImage> loading = ui::ImageLoader::shared().load(url);
        QImage image = co_await loading;
        // Either object may have been destroyed during the wait, so both guards are tested only
        // after it. A null image is dropped, which leaves the current picture in place.
        if (controller && view && !image.isNull())
            view->setImage(image);
    } catch (...) {
        // A missing or broken picture keeps the placeholder.
    }
}

} // namespace

// The builders are only stored here and run in viewDidLoad. The header height starts at the
// preferred value and is replaced once setViewSize knows the real height.
StrecheyViewController::StrecheyViewController(QString preferredTitle, QUrl sourceImageURL, QUrl imageURL, QColor background,
                                               qreal preferredStrecheyHeight, Builder header, Builder body, Builder footer,
                                               QWidget* parent)
    : ui::ViewController(parent), preferredTitle_(std::move(preferredTitle)), sourceImageURL_(std::move(sourceImageURL)),
      imageURL_(std::move(imageURL)), background_(std::move(background)), preferredStrecheyHeight_(preferredStrecheyHeight),
      header_(std::move(header)), body_(std::move(body)), footer_(std::move(footer)), strechyHeaderHeight_(preferredStrecheyHeight)
{
}

// The items are built by a deferred element when the menu asks for them, so they reflect the stack
// at that moment. The completion is called even when the controller or its navigation controller
// is gone, and then gets an empty list.
ui::Menu StrecheyViewController::backMenu(QPointer<StrecheyViewController> controller)
{
    ui::Menu menu;
    menu.children = {ui::MenuElement::deferred([controller](ui::MenuElement::Completion done) {
        QList<ui::MenuElement> items;
        ui::NavigationController* nav = controller ? controller->navigationController() : nullptr;
        if (nav) {
            for (ui::ViewController* vc : nav->viewControllers()) {
                const QString itemTitle = vc->navigationItem()->title();
                // The navigation item's title comes first, then the controller's own. The fallback
                // matters for screens of this class, since applyBar empties the item's title while
                // the bar is clear. A controller with neither title is left out.
                const QString title = !itemTitle.isEmpty() ? itemTitle : vc->title();
                if (title.isEmpty())
                    continue;
                QPointer<ui::ViewController> target(vc);
                QPointer<ui::NavigationController> navGuard(nav);
                ui::MenuAction action{title};
                action.handler = [target, navGuard] {
                    if (!target || !navGuard)
                        return;
                    // The stack is read again because it may have changed while the menu was open.
                    const QList<ui::ViewController*> stack = navGuard->viewControllers();
                    const int index = int(stack.indexOf(target.data()));
                    // A target no longer in the stack gives -1 and is ignored, as is the top
                    // controller, which is already showing. In a stack of four, picking index 1
                    // keeps mid(0, 2), the first two controllers.
                    if (index >= 0 && index + 1 < stack.size())
                        navGuard->setViewControllers(stack.mid(0, index + 1), true);
                };
                items.append(action);
            }
        }
        done(items);
    })};
    return menu;
}

void StrecheyViewController::setupNavigationItem()
{
    navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    navigationItem()->setHidesBackButton(true);
    auto* button = new BackCircleButton;
    // applyBar casts this pointer back to BackCircleButton without a check, so no other kind of
    // widget may be stored here.
    backButton_ = button;
    QPointer<StrecheyViewController> self(this);
    connect(button, &QAbstractButton::clicked, this, [self] {
        if (self && self->navigationController())
            self->navigationController()->popViewController(true);
    });
    // Press-and-hold or a right-click lists the screens below, built when it opens.
    ui::ContextMenu::install(button, [self](const QPoint&) -> std::optional<ui::Menu> { return backMenu(self); });
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withCustomView(button, this));
}

void StrecheyViewController::viewDidLoad()
{
    setupNavigationItem();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Hiding the bar does not disable it: its value still changes with the scroll and drives
    // headerMoved.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff); // no indicators, as the page shows none
    QPalette pal = scroll_->palette();
    pal.setColor(QPalette::Window, background_);
    pal.setColor(QPalette::Base, background_);
    scroll_->setPalette(pal);
    scroll_->viewport()->setPalette(pal);
    scroll_->viewport()->setAutoFillBackground(true);
    // This is the one place the builders run. An empty builder gives a null widget for its part.
    content_ = new StrecheyView(header_ ? header_() : nullptr, body_ ? body_() : nullptr, footer_ ? footer_() : nullptr,
                                sourceImageURL_);
    content_->setHeaderHeight(strechyHeaderHeight_);
    scroll_->setWidget(content_);
    connect(content_, &StrecheyView::croppedReady, this, &StrecheyViewController::headerImageReady);
    // The scroll value grows downwards while the header's top edge moves up, hence the sign
    // change: a value of 120 becomes a minY of -120.
    connect(scroll_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) { headerMoved(-value); });
    layout->addWidget(scroll_);
    scroll_->setVisible(isLoaded_);

    loadingView_ = new LoadingView(preferredTitle_, sourceImageURL_, this);
    // The page and the loading view share one layout with opposite visibility, so the visible one
    // gets the whole area. setLoaded keeps them opposite.
    loadingView_->setVisible(!isLoaded_);
    layout->addWidget(loadingView_);
    setViewSize(size());
}

void StrecheyViewController::setLoaded(bool loaded)
{
    if (isLoaded_ == loaded)
        return;
    isLoaded_ = loaded;
    // Before viewDidLoad there are no widgets to switch. viewDidLoad reads the flag itself to
    // choose which view is visible.
    if (scroll_) {
        scroll_->setVisible(loaded);
        loadingView_->setVisible(!loaded);
        if (loaded && imageURL_.isValid() && !imageURL_.isEmpty())
            loadHeader(this, content_, imageURL_);
    }
    emit isLoadedChanged(loaded);
}

void StrecheyViewController::viewWillAppear(bool)
{
    // No scroll has set a value before the first appearance, and applyBar does nothing without
    // one. On a later return the last scrolled value is kept, so the bar comes back as it was
    // left.
    if (!navigationBarAlpha_)
        navigationBarAlpha_ = -1;
    if (auto* nav = navigationController())
        nav->setBarStyle(ui::NavigationController::BarStyle::Transparent);
    applyBar();
}

void StrecheyViewController::viewWillDisappear(bool)
{
    // The next screen gets a normal bar.
    if (auto* nav = navigationController())
        nav->setBarStyle(ui::NavigationController::BarStyle::Opaque);
}

void StrecheyViewController::resizeEvent(QResizeEvent* event)
{
    ui::ViewController::resizeEvent(event);
    // A resize can arrive before the view is loaded. viewDidLoad applies the current size itself
    // at its end.
    if (isViewLoaded())
        setViewSize(size());
}

// Derives the header height from the preferred height and the view's height, and passes it to the
// content. headerMoved uses the same stored height, so picture and bar are worked out from one
// number.
void StrecheyViewController::setViewSize(QSize size)
{
    viewSize_ = size;
    strechyHeaderHeight_ = StrecheyLayout::headerHeight(preferredStrecheyHeight_, size.height());
    if (content_)
        content_->setHeaderHeight(strechyHeaderHeight_);
}

// The height the navigation bar covers at the top, or 0 without a navigation controller or with
// the bar hidden.
qreal StrecheyViewController::topInset() const
{
    auto* nav = navigationController();
    return nav && !nav->isNavigationBarHidden() ? nav->navigationBar()->height() : 0;
}

void StrecheyViewController::headerMoved(qreal minY)
{
    geometryMinY_ = minY;
    navigationBarAlpha_ = StrecheyLayout::barValue(minY, strechyHeaderHeight_, topInset());
    if (content_)
        content_->setMinY(minY);
    applyBar();
}

// Turns the stored value into an alpha and an opaque flag. With alpha 0.5 and opaque set, bar and
// button both stand at 0.5 and the title shows; without opaque the bar is at 0, the title is empty
// and the button stays at 0.5.
void StrecheyViewController::applyBar()
{
    if (!navigationBarAlpha_)
        return;
    const qreal v = *navigationBarAlpha_;
    const StrecheyLayout::Bar bar = StrecheyLayout::bar(v);
    // The bar is shared by the whole stack, so a screen that is not on top must not change its
    // alpha. The title and button belong to this screen and are updated regardless.
    if (auto* nav = navigationController(); nav && nav->topViewController() == this)
        nav->setBarAlpha(bar.opaque ? bar.alpha : 0);
    navigationItem()->setTitle(bar.opaque ? preferredTitle_ : QString());
    if (auto* button = static_cast<BackCircleButton*>(backButton_))
        button->setOpacity(bar.alpha);
}

void StrecheyViewController::scrollHeaderTo(qreal minY)
{
    // Only the scroll bar is moved; its valueChanged signal then runs headerMoved. A minY of
    // -120.4 becomes 120, and Qt clamps values outside the scroll range.
    if (scroll_)
        scroll_->verticalScrollBar()->setValue(int(std::round(-minY)));
}

QImage StrecheyViewController::headerImage() const { return content_ ? content_->cropped() : QImage(); }

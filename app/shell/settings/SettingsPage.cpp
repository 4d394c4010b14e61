/*
 * Keeps a settings list in step with the stored values by replacing the whole list. A theme
 * change, or by default a change to a watched key, reaches scheduleRebuild, which queues one
 * rebuild. That swaps in a new FormView, lets the subclass fill it through build, and carries the
 * scroll position and focus over. The static helpers make the rows and labels that build puts in.
 * No list exists until viewDidLoad has created the layout.
 */
#include "app/shell/settings/SettingsPage.h"

#include "platform/settings/SettingsNotifier.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollBar>
#include <QVBoxLayout>

namespace shell {

namespace {
constexpr int minimumRowHeight = 46;
constexpr const char* rowContentProperty = "_settingsRowContent";

// Runs its action when clicked with the left button inside it.
class ActionRow : public QObject {
public:
    // The row is the parent, so the filter and its action are deleted together with the row they
    // serve.
    ActionRow(QWidget* row, std::function<void()> action) : QObject(row), action_(std::move(action))
    {
        row->setCursor(Qt::PointingHandCursor);
        row->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        auto* row = static_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Qt sends the release to the widget that was pressed, even when the pointer has left it,
        // so dragging off the row before letting go cancels the click.
        if (mouse->button() != Qt::LeftButton || !row->rect().contains(mouse->position().toPoint()))
            return false;
        // Without an action the click is still consumed and goes no further.
        if (action_)
            action_();
        return true;
    }

private:
    std::function<void()> action_;
};
} // namespace

SettingsPage::SettingsPage(QStringList watchedKeys, QWidget* parent) : ui::ViewController(parent), watchedKeys_(std::move(watchedKeys))
{
    connect(&ui::Theme::shared(), &ui::Theme::changed, this, &SettingsPage::scheduleRebuild);
    connect(&platform::settings::SettingsNotifier::instance(), &platform::settings::SettingsNotifier::changed, this,
            [this](const QString& key) {
                // A change before the view is loaded needs no work, as viewDidLoad builds the list
                // from scratch.
                if (watchedKeys_.contains(key) && isViewLoaded())
                    settingChanged();
            });
}

void SettingsPage::viewDidLoad()
{
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(0, 0, 0, 0);
    rebuild();
}

void SettingsPage::viewDidAppear(bool animated)
{
    Q_UNUSED(animated);
    QWidget* focus = QApplication::focusWidget();
    // A visible control inside the page keeps the focus it has; the list takes it only when focus
    // is nowhere, hidden or outside the page's children.
    if (form_ && (!focus || !focus->isVisible() || !isAncestorOf(focus)))
        form_->setFocus();
}

void SettingsPage::scheduleRebuild()
{
    // The flag folds a burst into one rebuild: three changes in the same turn queue a single call.
    if (rebuildPending_ || !isViewLoaded())
        return;
    rebuildPending_ = true;
    QMetaObject::invokeMethod(this, [this] {
        // A direct call to rebuild in the meantime clears the flag, and the queued call then does
        // nothing. With the page as its context, the call is also dropped if the page is destroyed
        // first.
        if (rebuildPending_)
            rebuild();
    }, Qt::QueuedConnection);
}

void SettingsPage::rebuild()
{
    // Cleared before build runs, so a change that arrives while the list is being filled queues
    // another rebuild instead of being lost.
    rebuildPending_ = false;
    if (!layout_)
        return;
    // The old list may be the one whose row is being clicked: it goes once the click is over.
    const int scrolled = form_ ? form_->verticalScrollBar()->value() : 0;
    QWidget* focus = QApplication::focusWidget();
    // Worked out before the old list is hidden, because hiding the focused widget makes Qt move
    // the focus. No focus widget at all counts as the list having had it.
    const bool hadFocus = form_ && (!focus || focus == form_ || form_->isAncestorOf(focus));
    if (form_) {
        layout_->removeWidget(form_);
        form_->hide();
        form_->deleteLater();
    }
    form_ = new ui::FormView(this);
    form_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    build(*form_);
    layout_->addWidget(form_);
    // A scroll bar clamps its value to its current range, so the new content takes its size first;
    // otherwise the position could be cut to 0. A list that got shorter stops at its new end.
    if (scrolled > 0) {
        form_->widget()->adjustSize();
        form_->verticalScrollBar()->setValue(scrolled);
    }
    // Keys (Esc goes back) keep reaching the page when the focused control was in the old list.
    if (hadFocus)
        form_->setFocus();
    emit updated();
}

QWidget* SettingsPage::addActionRow(ui::FormSection& section, QWidget* content, std::function<void()> action, bool chevron)
{
    QWidget* inner = content;
    if (chevron) {
        auto* arrow = new QLabel;
        arrow->setPixmap(ui::SymbolImage::named(QStringLiteral("chevron.right"))
                             ->withTint(ui::Theme::shared().palette().tertiaryLabel)
                             .pixmap(14));
        // A row built by rowContent takes the chevron last in its own line.
        auto* line = content->property(rowContentProperty).toBool() ? qobject_cast<QHBoxLayout*>(content->layout()) : nullptr;
        // A row already made by rowContent has its flexible space, so the arrow simply joins the
        // end. Other content is wrapped first, which supplies that space.
        if (line)
            line->addWidget(arrow, 0, Qt::AlignVCenter);
        else
            inner = rowContent(content, {arrow});
    }
    QWidget* row = section.addRow(inner);
    row->setMinimumHeight(minimumRowHeight);
    new ActionRow(row, std::move(action));
    return row;
}

QWidget* SettingsPage::rowContent(QWidget* leading, const QList<QWidget*>& trailing)
{
    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    // The flexible space: the leading widget's own when it can grow (a wrapping title then
    // wraps only at the trailing widgets), else a spacer.
    if ((leading->sizePolicy().horizontalPolicy() & QSizePolicy::GrowFlag) && leading->maximumWidth() > leading->minimumWidth()) {
        layout->addWidget(leading, 1);
    } else {
        layout->addWidget(leading);
        layout->addStretch(1);
    }
    for (QWidget* widget : trailing)
        layout->addWidget(widget, 0, Qt::AlignVCenter);
    // The mark addActionRow looks for when it decides whether the chevron can join this line.
    content->setProperty(rowContentProperty, true);
    return content;
}

QLabel* SettingsPage::bodyText(const QString& text, bool secondary)
{
    auto* label = new QLabel(text);
    // Without this QLabel guesses the format, and a text that contains tags would be shown as rich
    // text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(ui::Font::preferred(ui::TextStyle::Body));
    label->setWordWrap(!secondary); // a long title wraps rather than widen the list
    QPalette palette = label->palette();
    const ui::Palette& colours = ui::Theme::shared().palette();
    palette.setColor(QPalette::WindowText, secondary ? colours.secondaryLabel : colours.label);
    label->setPalette(palette);
    return label;
}

QLabel* SettingsPage::checkmark(std::optional<QColor> color)
{
    auto* mark = new QLabel;
    mark->setObjectName(QStringLiteral("checkmark"));
    mark->setPixmap(ui::SymbolImage::named(QStringLiteral("checkmark"))->withTint(color.value_or(ui::Theme::shared().palette().systemGray)).pixmap(17));
    return mark;
}

} // namespace shell

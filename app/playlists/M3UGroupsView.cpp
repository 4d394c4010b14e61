#include "app/playlists/M3UGroupsView.h"

#include "app/playlists/SheetSave.h"

#include "app/ui/CapsuleButton.h"
#include "app/ui/IFSection.h"
#include "platform/color/AppColor.h"
#include "platform/errors/ErrorHandle.h"
#include "platform/text/SharedText.h"
#include "platform/ui/images/SymbolImage.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace {

// One row: the group's name at the leading edge, its check at the trailing edge; only the check
// answers clicks, and a divider runs between rows.
class GroupRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static QRect indicatorRect(const QRect& row)
    {
        const int side = M3UGroupsView::indicatorSide;
        return QRect(row.right() - 12 - side, row.center().y() - side / 2, side, side);
    }

    // No width of its own: the list makes every row as wide as its viewport, which narrows once
    // the scroll bar shows, and a row that kept the wider width would push its check out of sight.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(1, M3UGroupsView::rowHeight);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        p->save();
        p->setRenderHint(QPainter::Antialiasing);
        const ui::Palette& palette = ui::Theme::shared().palette();
        const QRect row = option.rect;
        QFont font = ui::Font::preferred(ui::TextStyle::Callout);
        font.setWeight(QFont::Medium);
        p->setFont(font);
        p->setPen(palette.label);
        const QRect indicator = indicatorRect(row);
        const QRect text(row.left() + 12, row.top(), indicator.left() - row.left() - 24, row.height());
        p->drawText(text, Qt::AlignLeft | Qt::AlignVCenter,
                    QFontMetrics(font).elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, text.width()));
        if (index.data(Qt::CheckStateRole).toInt() == Qt::Checked) {
            if (auto check = ui::SymbolImage::system(QStringLiteral("checkmark.circle.fill"),
                                                     platform::color::AppColor::shared().accentColor()))
                p->drawPixmap(indicator, check->pixmap(indicator.width(), p->device()->devicePixelRatioF()));
        } else {
            p->setPen(QPen(QColor(128, 128, 128, 51), 3));
            p->drawEllipse(QRectF(indicator).adjusted(1.5, 1.5, -1.5, -1.5));
        }
        if (index.row() + 1 < index.model()->rowCount()) {
            p->setPen(QPen(palette.separator, 0.5));
            p->drawLine(QPointF(row.left() + 12, row.bottom() + 0.5), QPointF(row.right(), row.bottom() + 0.5));
        }
        p->restore();
    }

    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override
    {
        if (event->type() != QEvent::MouseButtonRelease)
            return false;
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !indicatorRect(option.rect).contains(mouse->position().toPoint()))
            return false;
        static_cast<M3UGroupListModel*>(model)->toggle(index.row());
        return true;
    }
};

} // namespace

M3UGroupListModel::M3UGroupListModel(QList<M3U::Group> groups, QObject* parent)
    : QAbstractListModel(parent), groups_(std::move(groups))
{
}

int M3UGroupListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(groups_.size());
}

QVariant M3UGroupListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= groups_.size())
        return {};
    const M3U::Group& group = groups_[index.row()];
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole)
        return group.name;
    if (role == Qt::CheckStateRole)
        return group.enabled ? Qt::Checked : Qt::Unchecked;
    return {};
}

void M3UGroupListModel::toggle(int row)
{
    if (row < 0 || row >= groups_.size())
        return;
    groups_[row].enabled = !groups_[row].enabled;
    emit dataChanged(index(row), index(row), {Qt::CheckStateRole});
}

void M3UGroupListModel::invert()
{
    for (M3U::Group& group : groups_)
        group.enabled = !group.enabled;
    if (!groups_.isEmpty())
        emit dataChanged(index(0), index(int(groups_.size()) - 1), {Qt::CheckStateRole});
}

M3UGroupsView::M3UGroupsView(M3U::Playlist playlist, M3U::PlaylistEdits edits, QWidget* parent)
    : ui::NavigationController(new ui::ViewController, parent), playlist_(std::move(playlist)), edits_(std::move(edits)),
      model_(new M3UGroupListModel(playlist_.configuration.groups, this)), list_(new QListView), invert_(nullptr)
{
    setSheetDetents({ui::SheetDetent::medium(), ui::SheetDetent::large()});
    ui::ViewController* page = topViewController();
    page->setTitle(tr("Groups Manage"));
    page->navigationItem()->setLargeTitleDisplayMode(ui::NavigationItem::LargeTitleDisplayMode::Never);
    QPointer<M3UGroupsView> self(this);
    page->navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::withTitle(platform::text::SharedText::cancel(), [self] {
        if (self)
            self->dismiss(true);
    }));
    auto* saveItem = ui::BarButtonItem::withTitle(tr("Save"), [self] {
        if (self)
            self->save();
    });
    saveItem->setStyle(ui::BarButtonItem::Style::Done);
    page->navigationItem()->setRightBarButtonItem(saveItem);

    list_->setModel(model_);
    list_->setItemDelegate(new GroupRowDelegate(list_));
    list_->setUniformItemSizes(true);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    list_->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list_->viewport()->setAutoFillBackground(false);
    list_->setAttribute(Qt::WA_TranslucentBackground);
    list_->setStyleSheet(QStringLiteral("QListView { background: transparent; }"));

    invert_ = new CapsuleButton(tr("Invert selection"));
    invert_->setTextColor(platform::color::AppColor::shared().accentColor());
    connect(invert_, &QPushButton::clicked, model_, &M3UGroupListModel::invert);

    auto* groups = new IFSection(std::nullopt, IFSectionStyle::visible, Qt::AlignLeft, 8, {list_});
    auto* actions = new IFSection(std::nullopt, IFSectionStyle::hidden, Qt::AlignLeft, 8, {invert_});
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 32, 16, 32);
    column->addWidget(groups, 1);
    column->addWidget(actions, 0, Qt::AlignHCenter);
}

void M3UGroupsView::save()
{
    if (saving_ || !playlist_.id)
        return;
    saving_ = true;
    M3U::PlaylistEdits edits = edits_;
    const qint64 playlistId = *playlist_.id;
    const QList<M3U::Group> chosen = model_->groups();
    runSheetSave(
        this, [edits, playlistId, chosen]() mutable { return edits.setGroupFlags(playlistId, chosen); },
        [this](bool stored, const std::optional<QString>& failure) {
            saving_ = false;
            emit saveFinished(stored);
            if (failure)
                platform::Utility::handle(tr("Save Failed"), failure, platform::ErrorPolicy::alert());
            else
                dismiss(true);
        });
}

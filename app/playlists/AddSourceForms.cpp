#include "app/playlists/AddSourceForms.h"

#include "platform/ui/core/HostingController.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Until the add forms are built, a sheet that names the form stands in for each.
namespace {
QString formTitle(SubscribePromptView::SheetType type)
{
    switch (type) {
    case SubscribePromptView::SheetType::newPlaylistFromURL:
        return QObject::tr("New Playlist from URL");
    case SubscribePromptView::SheetType::newPlaylistFromFile:
        return QObject::tr("New Playlist from File");
    case SubscribePromptView::SheetType::newPlaylistFromXtream:
        return QObject::tr("New Xtream Codes");
    case SubscribePromptView::SheetType::newPlaylistFromStalker:
        return QObject::tr("New Stalker Portal");
    }
    return {};
}
} // namespace

ui::ViewController* presentSubscribeForm(SubscribePromptView::SheetType type, ui::ViewController* from)
{
    if (!from || from->presentedViewController())
        return nullptr;
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("SubscribeFormStandIn"));
    form->setProperty("sheetType", int(type));
    auto* column = new QVBoxLayout(form);
    column->addWidget(new QLabel(formTitle(type), form));
    auto* cancel = new QPushButton(QObject::tr("Cancel"), form);
    column->addWidget(cancel);
    auto* host = new ui::HostingController(form);
    QObject::connect(cancel, &QPushButton::clicked, host, [host] { host->dismiss(true); });
    from->present(host, true);
    return host;
}

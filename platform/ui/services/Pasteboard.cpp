#include "platform/ui/services/Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace ui {

void Pasteboard::copy(const QString& text)
{
    auto* data = new QMimeData;
    data->setText(text);
    QGuiApplication::clipboard()->setMimeData(data);
}

void Pasteboard::copy(const QUrl& url)
{
    auto* data = new QMimeData;
    data->setUrls({url});
    QGuiApplication::clipboard()->setMimeData(data);
}

} // namespace ui

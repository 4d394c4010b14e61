#include "Castra/Castra.h"

#include <QCoreApplication>

QString Castra::pathText(Path path)
{
    switch (path) {
    case Path::subscribe:
        return QStringLiteral("/subscribe");
    case Path::castra:
        return QStringLiteral("/castra");
    case Path::playback:
        return QStringLiteral("/playback");
    }
    return {};
}

Castra& Castra::shared()
{
    // Lives as long as the process; its signals belong to the GUI thread whoever made it.
    static Castra* instance = [] {
        auto* castra = new Castra;
        if (auto* app = QCoreApplication::instance())
            castra->moveToThread(app->thread());
        return castra;
    }();
    return *instance;
}

void Castra::setPlayctrl(std::optional<CastraPlayback> value)
{
    emit playctrlWillChange();
    playctrl_ = std::move(value);
    emit playctrlChanged();
}

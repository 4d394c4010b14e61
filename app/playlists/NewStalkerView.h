#pragma once

#include "app/playlists/NewSourceForm.h"
#include "app/playlists/UserInput.h"

#include <QCoroTask>

// The form that adds a set-top-box portal: its address, the MAC it knows the user by, a title
// and a colour. A portal added here is always shared across the user's devices.
class NewStalkerView : public NewSourceForm {
    Q_OBJECT
public:
    explicit NewStalkerView(M3U::Manager& manager, QWidget* parent = nullptr);

    UserInput::STBPlaylistRaw playlistInput() const;
    ui::TextField* urlField() const { return url_; }
    ui::TextField* macField() const { return mac_; }
    ui::TextField* titleField() const { return title_; }

protected:
    void subscribe() override;

private:
    static QCoro::Task<> run(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager, STB::Portal portal,
                             qint64 color);

    ui::TextField* url_;
    ui::TextField* mac_;
    ui::TextField* title_;
};

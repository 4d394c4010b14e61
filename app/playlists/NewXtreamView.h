#pragma once

#include "app/playlists/NewSourceForm.h"
#include "app/playlists/UserInput.h"

#include <QCoroTask>

// The form that adds an Xtream-Codes account: server address, title, user name and password,
// and a colour. An account added here is always shared across the user's devices.
class NewXtreamView : public NewSourceForm {
    Q_OBJECT
public:
    explicit NewXtreamView(M3U::Manager& manager, QWidget* parent = nullptr);

    UserInput::XTCPlaylistRaw playlistInput() const;
    ui::TextField* urlField() const { return url_; }
    ui::TextField* titleField() const { return title_; }
    ui::TextField* usernameField() const { return username_; }
    ui::TextField* passwordField() const { return password_; }

protected:
    void subscribe() override;

private:
    static QCoro::Task<> run(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager,
                             XTC::Credential credential, qint64 color);

    ui::TextField* url_;
    ui::TextField* title_;
    ui::TextField* username_;
    ui::TextField* password_;
};

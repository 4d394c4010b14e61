/*
 * Collects the address, title and account of an Xtream server and subscribes to it. A press
 * validates the input, then starts a coroutine that works on the shared session and the manager
 * alone, so it does not depend on the form staying open.
 */
#include "app/playlists/NewXtreamView.h"

#include "app/storage/manager/M3UManager.h"
#include "platform/ui/controls/Fields.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>
#include <QVBoxLayout>

NewXtreamView::NewXtreamView(M3U::Manager& manager, QWidget* parent)
    : NewSourceForm(tr("New Xtream Codes"), manager, parent), url_(makeField(tr("playlist url"))),
      title_(makeField(tr("playlist title"))), username_(makeField(tr("username"))), password_(makeField(tr("password")))
{
    password_->setEchoMode(QLineEdit::Password);

    // Hint and field share one widget so that the form takes them as a single row.
    auto* address = new QWidget;
    auto* stack = new QVBoxLayout(address);
    stack->setContentsMargins(0, 4, 0, 0);
    stack->setSpacing(2);
    auto* hint = new QLabel(QStringLiteral("http[s]://hostname:port"));
    hint->setFont(ui::Font::system(14, QFont::Medium));
    QPalette hintPalette = hint->palette();
    QColor grey = ui::Theme::shared().palette().systemGray;
    grey.setAlphaF(0.6);
    hintPalette.setColor(QPalette::WindowText, grey);
    hint->setPalette(hintPalette);
    stack->addWidget(hint, 0, Qt::AlignLeft);
    stack->addWidget(url_);

    ui::FormSection* first = formView()->addSection();
    first->addRow(address);
    first->addRow(title_);
    ui::FormSection* account = formView()->addSection();
    account->addRow(username_);
    account->addRow(password_);
    addColorSection();
    addSubscribeSection();
}

UserInput::XTCPlaylistRaw NewXtreamView::playlistInput() const
{
    // The values go by position: title first and address second, the reverse of the rows on
    // screen. All four have the same type, so a swap would compile unnoticed.
    return {title_->text(), url_->text(), username_->text(), password_->text()};
}

void NewXtreamView::subscribe()
{
    XTC::Credential credential;
    try {
        credential = playlistInput().validate();
    } catch (const UserInput::Error& error) {
        reportFailure(error.localizedDescription());
        return;
    }
    QCoro::Task<> task = run(session(), &manager(), std::move(credential), colorValue(selectedColor()));
    Q_UNUSED(task); // runs to its end on its own, with or without the form
}

// The credential is a by-value parameter, so it lives in the coroutine frame and stays valid
// across the await.
QCoro::Task<> NewXtreamView::run(std::shared_ptr<SubscribeSession> session, M3U::Manager* manager,
                                 XTC::Credential credential, qint64 color)
{
    session->setState(SubscribeState::starting);
    try {
        QCoro::Task<M3U::Playlist> subscribing = manager->subscribe(credential, color, true);
        co_await subscribing;
        // Skipped when the await throws: a failed attempt keeps the form open with its text.
        session->close();
    } catch (...) {
        reportFailure(std::current_exception());
    }
    session->setState(SubscribeState::idle);
}

#include "app/shell/settings/MailView.h"

#include "platform/ui/core/ViewController.h"
#include "platform/ui/presentation/AlertController.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QSysInfo>

#ifndef MIRELO_FEEDBACK_RECIPIENT
#define MIRELO_FEEDBACK_RECIPIENT ""
#endif

namespace shell::MailView {

QString feedbackRecipient() { return QStringLiteral(MIRELO_FEEDBACK_RECIPIENT); }

Message feedback(const QString& applicationName, const QString& hostName, const QString& systemVersion)
{
    return {feedbackRecipient(), (applicationName + QStringLiteral(" Feedback")).toLower(),
            hostName.toLower() + QStringLiteral(" - ") + systemVersion + QLatin1Char('\n')};
}

Message feedback()
{
    return feedback(QCoreApplication::applicationName(), QSysInfo::machineHostName(), QSysInfo::productVersion());
}

QUrl mailtoURL(const Message& message)
{
    QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(message.recipient, "@");
    encoded += "?subject=" + QUrl::toPercentEncoding(message.subject);
    encoded += "&body=" + QUrl::toPercentEncoding(message.body);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

bool compose(ui::ViewController* from, const std::function<bool(const QUrl&)>& open)
{
    const QUrl url = mailtoURL(feedback());
    const bool opened = open ? open(url) : QDesktopServices::openUrl(url);
    if (!opened && from) {
        auto* alert = new ui::AlertController(QCoreApplication::translate("MailView", "Cannot Send Mail"),
                                              QCoreApplication::translate("MailView", "No mail program is set up on this computer."));
        alert->addAction({QCoreApplication::translate("MailView", "OK"), ui::AlertController::Action::Role::Cancel, {}});
        from->present(alert, true);
    }
    return opened;
}

} // namespace shell::MailView

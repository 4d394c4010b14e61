#pragma once

#include <QString>
#include <QUrl>

#include <functional>

namespace ui {
class ViewController;
}

namespace shell {

// The feedback mail, handed to the desktop's mail program as a mailto: address: one recipient
// (a build setting, none by default), the subject "<application name> feedback" in lower case,
// and a body naming this computer and its system version.
namespace MailView {

struct Message {
    QString recipient;
    QString subject;
    QString body;
    friend bool operator==(const Message&, const Message&) = default;
};

// The recipient the program was built with.
QString feedbackRecipient();
// The message for an application, a host name and a system version: the subject lower-cased as a
// whole, the body lower-cases only the host name.
Message feedback(const QString& applicationName, const QString& hostName, const QString& systemVersion);
// This program's message on this computer.
Message feedback();
QUrl mailtoURL(const Message& message);

// Opens the message in the desktop's mail program; when nothing handles mailto: addresses, an
// alert over `from` says so. `open` is the desktop's opener unless a test gives its own.
bool compose(ui::ViewController* from, const std::function<bool(const QUrl&)>& open = {});

} // namespace MailView

} // namespace shell

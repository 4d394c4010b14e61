#pragma once

#include "app/shell/QuickAction.h"

#include <QLocalServer>
#include <QObject>

#include <chrono>
#include <optional>

namespace shell {

// How a second `mirelo` hands over to the application already running: a local socket in the
// user's runtime folder, readable and writable by the user alone. A message is a quick action's
// type name, or activateMessage for a plain start (the running window comes to the front), ended
// by a line feed (or by the peer closing). Anything longer than maxMessageBytes, any other text,
// and a peer that has not sent its message within messageDeadline are dropped.
class QuickActionChannel : public QObject {
    Q_OBJECT
public:
    explicit QuickActionChannel(QObject* parent = nullptr);

    static constexpr qsizetype maxMessageBytes = 1024;
    static constexpr std::chrono::milliseconds messageDeadline{2000};
    static constexpr char activateMessage[] = "Activate";
    // "$XDG_RUNTIME_DIR/mirelo-quick-actions".
    static QString defaultPath();

    // The sending side: whether an application listened at `path` and took the message; no
    // action asks it to come to the front.
    static bool handOver(std::optional<QuickAction> action, const QString& path = defaultPath());

    // The receiving side. A socket left behind by an application that ended is replaced; one that
    // another running application listens on is left alone (and this one listens nowhere).
    bool listen(const QString& path = defaultPath());
    QString listeningPath() const;

signals:
    void received(shell::QuickAction action);
    void activationRequested();

private:
    void accept();
    void deliver(const QByteArray& message);

    QLocalServer server_;
};

} // namespace shell

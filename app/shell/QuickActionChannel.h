#pragma once

#include "app/shell/QuickAction.h"

#include <QLocalServer>
#include <QObject>

namespace shell {

// How a second `mirelo --action=…` hands its quick action to the application already running:
// a local socket in the user's runtime folder, readable and writable by the user alone. A
// message is the action's type name ended by a line feed (or by the peer closing); anything
// longer than maxMessageBytes, or any other type, is dropped.
class QuickActionChannel : public QObject {
    Q_OBJECT
public:
    explicit QuickActionChannel(QObject* parent = nullptr);

    static constexpr qsizetype maxMessageBytes = 1024;
    // "$XDG_RUNTIME_DIR/mirelo-quick-actions".
    static QString defaultPath();

    // The sending side: whether an application listened at `path` and took the message.
    static bool handOver(const QString& type, const QString& path = defaultPath());

    // The receiving side. A socket left behind by an application that ended is replaced; one that
    // another running application listens on is left alone (and this one listens nowhere).
    bool listen(const QString& path = defaultPath());
    QString listeningPath() const;

signals:
    void received(shell::QuickAction action);

private:
    void accept();

    QLocalServer server_;
};

} // namespace shell

#include "app/shell/QuickActionChannel.h"

#include "platform/errors/Logger.h"
#include "platform/time/Scheduler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace shell {

namespace {
constexpr int connectTimeoutMs = 1000;

bool someoneListens(const QString& path)
{
    QLocalSocket probe;
    probe.connectToServer(path);
    const bool connected = probe.waitForConnected(connectTimeoutMs);
    probe.abort();
    return connected;
}
} // namespace

QuickActionChannel::QuickActionChannel(QObject* parent) : QObject(parent)
{
    server_.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&server_, &QLocalServer::newConnection, this, &QuickActionChannel::accept);
}

QString QuickActionChannel::defaultPath()
{
    // Qt makes a private one under /tmp when the session names none.
    return QDir(QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation)).filePath(QStringLiteral("mirelo-quick-actions"));
}

bool QuickActionChannel::handOver(std::optional<QuickAction> action, const QString& path)
{
    QLocalSocket socket;
    socket.connectToServer(path);
    if (!socket.waitForConnected(connectTimeoutMs))
        return false;
    socket.write((action ? typeName(*action).toUtf8() : QByteArray(activateMessage)) + '\n');
    const bool written = socket.waitForBytesWritten(connectTimeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(connectTimeoutMs);
    return written;
}

bool QuickActionChannel::listen(const QString& path)
{
    // Listening would replace a socket at that path, also one another application listens on.
    if (QFileInfo::exists(path)) {
        if (someoneListens(path))
            return false;
        QLocalServer::removeServer(path);
    }
    if (!server_.listen(path))
        return false;
    // The socket alone, not only its folder: other users neither write to it nor read it.
    QFile::setPermissions(server_.fullServerName(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return true;
}

QString QuickActionChannel::listeningPath() const
{
    return server_.isListening() ? server_.fullServerName() : QString();
}

void QuickActionChannel::accept()
{
    while (QLocalSocket* socket = server_.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        auto buffer = std::make_shared<QByteArray>();
        auto finish = [this, socket, buffer](QByteArray message) {
            buffer->clear();
            socket->disconnect(this);
            socket->abort();
            deliver(message);
        };
        connect(socket, &QLocalSocket::readyRead, this, [socket, buffer, finish] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf('\n');
            if (end >= 0 && end <= maxMessageBytes) {
                finish(buffer->left(end));
            } else if (buffer->size() > maxMessageBytes) {
                buffer->clear();
                socket->abort(); // oversize: dropped unread
            }
        });
        connect(socket, &QLocalSocket::disconnected, this, [buffer, finish] {
            if (!buffer->isEmpty() && buffer->size() <= maxMessageBytes)
                finish(*buffer);
        });
        // A peer that connects and holds its message back would otherwise keep a socket open for
        // as long as it likes, and any number of them.
        platform::Scheduler::current()->after(messageDeadline, socket, [this, socket, buffer] {
            buffer->clear();
            socket->disconnect(this);
            socket->abort();
        });
    }
}

void QuickActionChannel::deliver(const QByteArray& message)
{
    const QString text = QString::fromUtf8(message).trimmed();
    if (text == QLatin1String(activateMessage))
        emit activationRequested();
    else if (const std::optional<QuickAction> action = quickAction(text))
        emit received(*action);
    else
        platform::Logger(QStringLiteral("shell")).info(QStringLiteral("An unknown quick action was ignored."));
}

} // namespace shell

/*
 * Puts a media player on D-Bus through two adaptors that hold no playback state of their own.
 * Property reads come from constants or from the service, and transport calls go back to it as
 * remote commands, whose handlers belong to whichever player registered last. Volume is the
 * exception on the way in: it is written to the shared AdjustHelper, whose change signal makes the
 * service announce the new value. The status that a command returns is dropped, so a client learns
 * the outcome only from later property changes.
 */
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>
#include <QVariantMap>

namespace orvane {

class MprisService;

// org.mpris.MediaPlayer2: who we are.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)
public:
    // The parent is the object registered on the bus, and Qt finds adaptors among its children.
    // The service is held by reference and must outlive the adaptor; MprisService passes itself
    // for both, which ties the two lifetimes together.
    MprisRootAdaptor(QObject* parent, MprisService& service) : QDBusAbstractAdaptor(parent), service_(service) {}
    bool canQuit() const { return false; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const { return QStringLiteral("Mirelo"); }
    QString desktopEntry() const { return QStringLiteral("mirelo"); }
    // Both lists are empty, in step with OpenUri, which takes a call and does nothing. Change them
    // together.
    QStringList supportedUriSchemes() const { return {}; }
    QStringList supportedMimeTypes() const { return {}; }
public slots:
    void Raise();
    // Does nothing, in step with CanQuit being false; the slot exists because the interface has
    // the method.
    void Quit() {}

private:
    MprisService& service_;
};

// org.mpris.MediaPlayer2.Player: status, metadata and the transport, mapped to the remote commands.
// The description is written out because Position must say it is never announced: clients
// follow it from the rate and the Seeked signal.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_CLASSINFO("D-Bus Introspection",
                "  <interface name=\"org.mpris.MediaPlayer2.Player\">\n"
                "    <method name=\"Next\"/>\n"
                "    <method name=\"Previous\"/>\n"
                "    <method name=\"Pause\"/>\n"
                "    <method name=\"PlayPause\"/>\n"
                "    <method name=\"Stop\"/>\n"
                "    <method name=\"Play\"/>\n"
                "    <method name=\"Seek\">\n"
                "      <arg name=\"Offset\" type=\"x\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"SetPosition\">\n"
                "      <arg name=\"TrackId\" type=\"o\" direction=\"in\"/>\n"
                "      <arg name=\"Position\" type=\"x\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <method name=\"OpenUri\">\n"
                "      <arg name=\"Uri\" type=\"s\" direction=\"in\"/>\n"
                "    </method>\n"
                "    <signal name=\"Seeked\">\n"
                "      <arg name=\"Position\" type=\"x\"/>\n"
                "    </signal>\n"
                "    <property name=\"PlaybackStatus\" type=\"s\" access=\"read\"/>\n"
                "    <property name=\"Rate\" type=\"d\" access=\"readwrite\"/>\n"
                "    <property name=\"Metadata\" type=\"a{sv}\" access=\"read\">\n"
                "      <annotation name=\"org.qtproject.QtDBus.QtTypeName\" value=\"QVariantMap\"/>\n"
                "    </property>\n"
                "    <property name=\"Volume\" type=\"d\" access=\"readwrite\"/>\n"
                "    <property name=\"Position\" type=\"x\" access=\"read\">\n"
                "      <annotation name=\"org.freedesktop.DBus.Property.EmitsChangedSignal\" value=\"false\"/>\n"
                "    </property>\n"
                "    <property name=\"MinimumRate\" type=\"d\" access=\"read\"/>\n"
                "    <property name=\"MaximumRate\" type=\"d\" access=\"read\"/>\n"
                "    <property name=\"CanGoNext\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanGoPrevious\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanPlay\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanPause\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanSeek\" type=\"b\" access=\"read\"/>\n"
                "    <property name=\"CanControl\" type=\"b\" access=\"read\"/>\n"
                "  </interface>\n")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ minimumRate)
    Q_PROPERTY(double MaximumRate READ maximumRate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)
public:
    MprisPlayerAdaptor(QObject* parent, MprisService& service);
    QString playbackStatus() const;
    double rate() const;
    // Zero becomes the pause command, a positive rate becomes changePlaybackRate with that value,
    // and a negative rate is ignored. The Rate property changes only once the player publishes new
    // figures, not here.
    void setRate(double rate);
    QVariantMap metadata() const;
    // The player's own volume: the desktop's media keys and mixers reach it here, within 0 to 1
    // (what the engine plays at, whatever a slider overshot to).
    double volume() const;
    // Clamps to 0 to 1 before handing over, so a client's 1.5 arrives as 1.0.
    void setVolume(double volume);
    // Microseconds, worked out at the moment of the read from the last published figures and the
    // time since.
    qlonglong position() const;
    double minimumRate() const { return 0.25; }
    double maximumRate() const { return 4.0; }
    // This and the four flags below are true while the matching command has a handler and is not
    // disabled. The service announces their changes, so a new flag needs an entry there too.
    bool canGoNext() const;
    bool canGoPrevious() const;
    bool canPlay() const;
    bool canPause() const;
    // Follows the move-to-position command alone, not the skip commands that Seek tries first.
    bool canSeek() const;
    bool canControl() const { return true; }
public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    // The offset is signed microseconds: 10000000 asks for a 10 s skip forward, -5000000 for a 5 s
    // skip backward. Where that skip command is unavailable it becomes an absolute move, so
    // -5000000 at 3 s goes to 0.
    void Seek(qlonglong offset);
    // Takes an absolute position in microseconds and acts only when trackId is the one in the
    // current metadata. The upper bound applies only when the metadata has a length, which a live
    // stream's does not.
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString&) {}
signals:
    // Sent when the service's own seeked signal fires; the constructor joins the two. Clients rely
    // on it because Position is never in a change notice.
    void Seeked(qlonglong position);

private:
    MprisService& service_;
};

} // namespace orvane

#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>
#include <vector>

namespace orvane {

// A film: its address is resolved only when it is played (a portal may have to make a link).
struct MOV {
    using URLResolver = std::function<QCoro::Task<std::optional<QUrl>>()>;

    MOV(QString title, std::optional<QString> subtitle, std::optional<QUrl> artworkURL, URLResolver url)
        : id(QUuid::createUuid()), title(std::move(title)), subtitle(std::move(subtitle)),
          artworkURL(std::move(artworkURL)), url(std::move(url))
    {
    }
    QUuid id;
    QString title;
    std::optional<QString> subtitle;
    std::optional<QUrl> artworkURL;
    URLResolver url;

    bool operator==(const MOV& other) const { return id == other.id; }
};

class MOVPlaylistInfoObserved : public QObject {
    Q_OBJECT
public:
    std::optional<MOV> mov;
    void setMov(std::optional<MOV> value)
    {
        emit movWillChange();
        mov = std::move(value);
        emit movChanged();
    }
signals:
    void movWillChange();
    void movChanged();
};

// A titled list of films with the one being played.
class MOVPlaylistInfo : public QObject {
    Q_OBJECT
public:
    MOVPlaylistInfo(QString title, std::vector<MOV> movs, int index, QObject* parent = nullptr);

    QString title;
    std::vector<MOV> movs;
    const std::optional<MOV>& mov() const { return mov_; }
    void setMov(std::optional<MOV> value);
    MOVPlaylistInfoObserved* observed() const { return observed_; }

signals:
    void movChanged();

private:
    std::optional<MOV> mov_;
    MOVPlaylistInfoObserved* observed_;
};

} // namespace orvane

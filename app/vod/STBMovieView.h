#pragma once

#include "app/stb/STBClient.h"
#include "app/stb/STBStream.h"
#include "Orvane/player/MOV.h"

#include <QWidget>

#include <memory>

// The three parts of a portal film's detail screen. Everything they show comes from the list
// entry, so they are complete at once; only play talks to the portal, when the player asks for
// the film's link.

// Makes one part of the screen for the portal and the film.
template <typename Section>
QWidget* makeDetailContent(std::shared_ptr<STB::Client> stb, const STB::Stream& stream)
{
    return new Section(std::move(stb), stream);
}

// Over the picture: play, title, year and running time, age and genres, stars.
class STBMovieHeader : public QWidget {
    Q_OBJECT
public:
    STBMovieHeader(std::shared_ptr<STB::Client> stb, STB::Stream stream, QWidget* parent = nullptr);

    // The film as the only entry of a playlist; its link is created when the player resolves it.
    std::unique_ptr<orvane::MOVPlaylistInfo> playlist() const;
    // Opens the film player on playlist().
    void play() const;

private:
    std::shared_ptr<STB::Client> stb_;
    STB::Stream stream_;
};

// The description, then the cast and crew.
class STBMovieBody : public QWidget {
    Q_OBJECT
public:
    STBMovieBody(std::shared_ptr<STB::Client> stb, STB::Stream stream, QWidget* parent = nullptr);
};

// Empty: a portal's film entry carries no links.
class STBMovieFooter : public QWidget {
    Q_OBJECT
public:
    STBMovieFooter(std::shared_ptr<STB::Client> stb, STB::Stream stream, QWidget* parent = nullptr);
};

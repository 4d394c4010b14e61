#pragma once

#include "app/stb/STBClient.h"
#include "app/stb/STBStream.h"
#include "app/ui/StrecheyViewController.h"

#include <memory>

// The detail screen of one film of a portal: its picture under the header with play, title,
// facts, genres and stars; then the description and the cast and crew. The list entry holds all
// it shows, so the page is complete at once.
class STBMovieViewController : public StrecheyViewController {
    Q_OBJECT
public:
    // The desktop takes the large-screen height of the header.
    static constexpr qreal headerHeight = 870;

    STBMovieViewController(std::shared_ptr<STB::Client> stb, STB::Stream stream, QWidget* parent = nullptr);

protected:
    void viewDidLoad() override;
};

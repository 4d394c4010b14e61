#pragma once

#include "app/ui/StrecheyViewController.h"
#include "app/xtream/XTCClient.h"
#include "app/xtream/XTCVodStream.h"

class XTCMovieDataSource;

// The detail screen of one film of an Xtream account: its picture under the header with play,
// title, facts, genres and stars; then overview, cast and crew, media information and links.
// The page shows at once; what needs the film's information appears when it arrives.
class XTCMovieViewController : public StrecheyViewController {
    Q_OBJECT
public:
    // The desktop takes the large-screen height of the header.
    static constexpr qreal headerHeight = 870;

    XTCMovieViewController(XTC::Client xtc, XTC::VodStream stream, QWidget* parent = nullptr);
    XTCMovieDataSource* dataSource() const { return dataSource_; }

protected:
    void viewDidLoad() override;

private:
    XTCMovieDataSource* dataSource_;
};

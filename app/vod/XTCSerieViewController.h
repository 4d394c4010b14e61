#pragma once

#include "app/ui/StrecheyViewController.h"
#include "app/xtream/XTCClient.h"
#include "app/xtream/XTCSerie.h"

class XTCSerieDataSource;

// The detail screen of one series of an Xtream account: the cover under a header with name,
// date, genres and stars; then the seasons with their episodes and the cast and crew; a trailer
// link at the foot. It waits for the series' information before it shows the page.
class XTCSerieViewController : public StrecheyViewController {
    Q_OBJECT
public:
    // The desktop takes the large-screen height of the header.
    static constexpr qreal headerHeight = 870;

    XTCSerieViewController(XTC::Client xtc, XTC::Serie serie, QWidget* parent = nullptr);
    XTCSerieDataSource* dataSource() const { return dataSource_; }

protected:
    void viewDidLoad() override;

private:
    XTCSerieDataSource* dataSource_;
};

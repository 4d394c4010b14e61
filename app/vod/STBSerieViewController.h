#pragma once

#include "app/stb/STBClient.h"
#include "app/stb/STBStream.h"
#include "app/ui/StrecheyViewController.h"

#include <memory>

class STBSerieDataSource;

// The detail screen of one series of a portal: the poster under a header with name, year, age,
// genres and stars; then the season menu with the selected season's episodes, and the cast and
// crew. It waits for the seasons (or their failure) before it shows the page.
class STBSerieViewController : public StrecheyViewController {
    Q_OBJECT
public:
    // The desktop takes the large-screen height of the header.
    static constexpr qreal headerHeight = 870;

    STBSerieViewController(std::shared_ptr<STB::Client> stb, STB::Stream serie, QWidget* parent = nullptr);
    STBSerieDataSource* dataSource() const { return dataSource_; }

protected:
    void viewDidLoad() override;

private:
    STBSerieDataSource* dataSource_;
};

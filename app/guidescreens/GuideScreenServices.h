#pragma once

#include <memory>

class EPGManager;
namespace platform::sql {
class DatabasePool;
}
namespace ui {
class ImageLoader;
}

// What the guide screens read and follow, handed from the composition root down through every
// guide screen: the guide database (read only), the guide manager and the image loader.
struct GuideScreenServices {
    std::shared_ptr<platform::sql::DatabasePool> database;
    EPGManager* manager = nullptr;
    ui::ImageLoader* images = nullptr; // none: the shared loader
};

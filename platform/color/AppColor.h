#pragma once

#include "platform/color/Color.h"

#include <QColor>
#include <QMetaObject>
#include <QObject>

namespace platform::color {

// The user's accent colour for the running program (setting keys::mainAppColor). Reads the setting once; after that it follows every write of the setting made
// through an `AppDefaults` property, and writes its own changes back without a notification, so
// a change that came from the setting does not come back. GUI thread.
class AppColor final : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY accentColorChanged)
public:
    static AppColor& shared();

    Color color() const { return color_; }
    QColor accentColor() const { return accentColor_; }
    // Stores the colour under the setting (as 0xRRGGBB, opacity dropped) and updates
    // `accentColor`, every time, also to the same colour.
    void setColor(const Color& color);

signals:
    void colorChanged(const platform::color::Color& color);
    void accentColorChanged(const QColor& color);

private:
    AppColor();

    Color color_;
    QColor accentColor_;
};

} // namespace platform::color

#pragma once

#include <QColor>
#include <QObject>
#include <QPalette>

#include <functional>
#include <optional>

class QDBusVariant;
class QWidget;

namespace platform::color {
class AppColor;
}

namespace ui {

// The window's interface style; the numbers are the stored values of the appearance setting.
enum class Appearance { System = 0, Light = 1, Dark = 2 };

// Semantic colours of one appearance, named after what they colour.
struct Palette {
    QColor background;
    QColor secondaryBackground;
    QColor groupedBackground;
    QColor secondaryGroupedBackground;
    QColor label;
    QColor secondaryLabel;
    QColor tertiaryLabel;
    QColor quaternaryLabel;
    QColor separator;
    QColor fill;
    QColor secondaryFill;
    QColor barBackground;
    QColor dimming;      // behind sheets and alerts
    QColor destructive;
    QColor systemGray;
    QColor lightGray;
};

// Light and dark palettes, the accent colour and the choice between them. "System" follows the
// desktop's appearance through the freedesktop settings portal when one answers, else light.
class Theme : public QObject {
    Q_OBJECT
    Q_PROPERTY(QColor accentColor READ accentColor WRITE setAccentColor NOTIFY changed)
public:
    static Theme& shared();

    static Palette lightPalette();
    static Palette darkPalette();
    static constexpr QRgb defaultAccent = 0x0A84FF;

    Appearance appearance() const { return appearance_; }
    void setAppearance(Appearance appearance);
    bool isDark() const;
    const Palette& palette() const { return isDark() ? dark_ : light_; }

    QColor accentColor() const { return accent_; }
    // Thin outlines around artwork: visible in dark appearance only.
    QColor outlineColor() const { return isDark() ? palette().quaternaryLabel : QColor(Qt::transparent); }
    void setAccentColor(const QColor& color);

    // What the desktop prefers: dark, light, or no answer (treated as light).
    std::optional<bool> systemPrefersDark() const { return systemPrefersDark_; }
    void setSystemPrefersDark(std::optional<bool> dark);
    // Asks the settings portal once and listens for changes; without a session bus nothing happens.
    void followDesktopAppearance();

    // Takes the user's accent colour now and on every change of it.
    void followAccentColor(platform::color::AppColor& appColor);

    // The application palette of Qt's own widgets, from ours; plain combo boxes, line edits and
    // scroll bars take the kit's look from then on.
    void applyToApplication() const;
    // A widget whose property of this name is true draws the kit's look itself: it gets no style sheet.
    static constexpr const char* selfDrawnProperty = "_ui_kitDrawn";
    // The kit's style sheet for such a widget; empty for any other.
    QString styleSheet(const QWidget* widget) const;
    // The text colour of a disabled item.
    QColor disabledLabel() const;

signals:
    void changed();

private slots:
    void onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value);

private:
    Theme();
    Palette light_ = lightPalette();
    Palette dark_ = darkPalette();
    Appearance appearance_ = Appearance::System;
    std::optional<bool> systemPrefersDark_;
    QColor accent_ = QColor::fromRgb(defaultAccent);
};

// Runs `apply` now and again after every change of appearance or accent, for as long as `context`
// lives. A colour a widget keeps (a palette role, a style sheet, a picture it drew) is set through
// this, so an open screen follows the change at once instead of at the next launch.
void followTheme(QObject* context, std::function<void()> apply);
// One role of `widget`'s palette coloured from the theme's palette, now and after each change.
void setThemedRole(QWidget* widget, QPalette::ColorRole role, std::function<QColor(const Palette&)> colour);
void setThemedRole(QWidget* widget, QPalette::ColorRole role, QColor Palette::*colour);

} // namespace ui

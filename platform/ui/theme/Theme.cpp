#include "platform/ui/theme/Theme.h"

#include "platform/color/AppColor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QPalette>

namespace ui {

namespace {
constexpr auto portalService = "org.freedesktop.portal.Desktop";
constexpr auto portalPath = "/org/freedesktop/portal/desktop";
constexpr auto portalSettings = "org.freedesktop.portal.Settings";
constexpr auto appearanceGroup = "org.freedesktop.appearance";
constexpr auto colorSchemeKey = "color-scheme";

// The portal's color-scheme: 1 prefers dark, 2 prefers light, 0 no preference.
std::optional<bool> prefersDark(const QVariant& value)
{
    QVariant v = value;
    while (v.canConvert<QDBusVariant>() && v.userType() == qMetaTypeId<QDBusVariant>())
        v = v.value<QDBusVariant>().variant();
    bool ok = false;
    const uint scheme = v.toUInt(&ok);
    if (!ok)
        return std::nullopt;
    if (scheme == 1)
        return true;
    if (scheme == 2)
        return false;
    return std::nullopt;
}
} // namespace

Theme& Theme::shared()
{
    static Theme* theme = new Theme; // lives as long as the process, like the application palette
    return *theme;
}

Theme::Theme() = default;

Palette Theme::lightPalette()
{
    Palette p;
    p.background = QColor(0xFF, 0xFF, 0xFF);
    p.secondaryBackground = QColor(0xF2, 0xF2, 0xF7);
    p.groupedBackground = QColor(0xF2, 0xF2, 0xF7);
    p.secondaryGroupedBackground = QColor(0xFF, 0xFF, 0xFF);
    p.label = QColor(0, 0, 0);
    p.secondaryLabel = QColor(0x3C, 0x3C, 0x43, 153);
    p.tertiaryLabel = QColor(0x3C, 0x3C, 0x43, 76);
    p.quaternaryLabel = QColor(0x3C, 0x3C, 0x43, 46);
    p.separator = QColor(0x3C, 0x3C, 0x43, 73);
    p.fill = QColor(0x78, 0x78, 0x80, 51);
    p.secondaryFill = QColor(0x78, 0x78, 0x80, 41);
    p.barBackground = QColor(0xF9, 0xF9, 0xF9, 240);
    p.dimming = QColor(0, 0, 0, 90);
    p.destructive = QColor(0xFF, 0x3B, 0x30);
    p.systemGray = QColor(0x8E, 0x8E, 0x93);
    p.lightGray = QColor(0xAA, 0xAA, 0xAA);
    return p;
}

Palette Theme::darkPalette()
{
    Palette p;
    p.background = QColor(0, 0, 0);
    p.secondaryBackground = QColor(0x1C, 0x1C, 0x1E);
    p.groupedBackground = QColor(0, 0, 0);
    p.secondaryGroupedBackground = QColor(0x1C, 0x1C, 0x1E);
    p.label = QColor(0xFF, 0xFF, 0xFF);
    p.secondaryLabel = QColor(0xEB, 0xEB, 0xF5, 153);
    p.tertiaryLabel = QColor(0xEB, 0xEB, 0xF5, 76);
    p.quaternaryLabel = QColor(0xEB, 0xEB, 0xF5, 41);
    p.separator = QColor(0x54, 0x54, 0x58, 153);
    p.fill = QColor(0x78, 0x78, 0x80, 92);
    p.secondaryFill = QColor(0x78, 0x78, 0x80, 82);
    p.barBackground = QColor(0x1E, 0x1E, 0x1E, 240);
    p.dimming = QColor(0, 0, 0, 140);
    p.destructive = QColor(0xFF, 0x45, 0x3A);
    p.systemGray = QColor(0x8E, 0x8E, 0x93);
    p.lightGray = QColor(0xAA, 0xAA, 0xAA);
    return p;
}

void Theme::setAppearance(Appearance appearance)
{
    if (appearance_ == appearance)
        return;
    appearance_ = appearance;
    emit changed();
}

bool Theme::isDark() const
{
    switch (appearance_) {
    case Appearance::Light: return false;
    case Appearance::Dark: return true;
    case Appearance::System: return systemPrefersDark_.value_or(false);
    }
    return false;
}

void Theme::setAccentColor(const QColor& color)
{
    if (!color.isValid() || color == accent_)
        return;
    accent_ = color;
    emit changed();
}

void Theme::followAccentColor(platform::color::AppColor& appColor)
{
    setAccentColor(appColor.accentColor());
    connect(&appColor, &platform::color::AppColor::accentColorChanged, this, &Theme::setAccentColor, Qt::UniqueConnection);
}

void Theme::setSystemPrefersDark(std::optional<bool> dark)
{
    if (systemPrefersDark_ == dark)
        return;
    systemPrefersDark_ = dark;
    if (appearance_ == Appearance::System)
        emit changed();
}

void Theme::followDesktopAppearance()
{
    auto bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return;
    bus.connect(portalService, portalPath, portalSettings, QStringLiteral("SettingChanged"), this,
                SLOT(onPortalSettingChanged(QString, QString, QDBusVariant)));
    auto call = QDBusMessage::createMethodCall(portalService, portalPath, portalSettings, QStringLiteral("Read"));
    call << QString::fromLatin1(appearanceGroup) << QString::fromLatin1(colorSchemeKey);
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 2000), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        QDBusPendingReply<QDBusVariant> reply = *w;
        if (!reply.isError())
            setSystemPrefersDark(prefersDark(QVariant::fromValue(reply.value())));
        w->deleteLater();
    });
}

void Theme::onPortalSettingChanged(const QString& group, const QString& key, const QDBusVariant& value)
{
    if (group == QLatin1String(appearanceGroup) && key == QLatin1String(colorSchemeKey))
        setSystemPrefersDark(prefersDark(value.variant()));
}

void Theme::applyToApplication() const
{
    const Palette& p = palette();
    QPalette qp;
    qp.setColor(QPalette::Window, p.background);
    qp.setColor(QPalette::WindowText, p.label);
    qp.setColor(QPalette::Base, p.secondaryGroupedBackground);
    qp.setColor(QPalette::AlternateBase, p.secondaryBackground);
    qp.setColor(QPalette::Text, p.label);
    qp.setColor(QPalette::PlaceholderText, p.tertiaryLabel);
    qp.setColor(QPalette::Button, p.secondaryBackground);
    qp.setColor(QPalette::ButtonText, accent_);
    qp.setColor(QPalette::Highlight, accent_);
    qp.setColor(QPalette::HighlightedText, QColor(Qt::white));
    qp.setColor(QPalette::Link, accent_);
    qp.setColor(QPalette::ToolTipBase, p.secondaryBackground);
    qp.setColor(QPalette::ToolTipText, p.label);
    qp.setColor(QPalette::Mid, p.separator);
    qp.setColor(QPalette::Disabled, QPalette::Text, p.tertiaryLabel);
    qp.setColor(QPalette::Disabled, QPalette::WindowText, p.tertiaryLabel);
    qp.setColor(QPalette::Disabled, QPalette::ButtonText, p.tertiaryLabel);
    QApplication::setPalette(qp);
}

} // namespace ui

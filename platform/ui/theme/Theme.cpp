#include "platform/ui/theme/Theme.h"

#include "platform/color/AppColor.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QComboBox>
#include <QFileInfo>
#include <QLineEdit>
#include <QPalette>
#include <QSaveFile>
#include <QScrollBar>
#include <QTemporaryDir>

namespace ui {

namespace {
constexpr auto portalService = "org.freedesktop.portal.Desktop";
constexpr auto portalPath = "/org/freedesktop/portal/desktop";
constexpr auto portalSettings = "org.freedesktop.portal.Settings";
constexpr auto appearanceGroup = "org.freedesktop.appearance";
constexpr auto colorSchemeKey = "color-scheme";

// The picker's down arrow in one colour, as a picture a style sheet can name: style sheets draw
// no triangles of borders (a zero-sized box with coloured borders comes out as a small bar).
// Written once per colour into a folder that goes with the process.
QString comboArrowFile(const QColor& colour)
{
    static QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("down-arrow-%1.svg").arg(colour.name(QColor::HexRgb).mid(1)));
    if (!QFileInfo::exists(path)) {
        QSaveFile file(path);
        if (file.open(QIODevice::WriteOnly)) {
            file.write(QStringLiteral("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">"
                                      "<path d=\"M1.5 3.2 L5 6.8 L8.5 3.2\" fill=\"none\" stroke=\"%1\" stroke-width=\"1.8\""
                                      " stroke-linecap=\"round\" stroke-linejoin=\"round\"/></svg>")
                           .arg(colour.name(QColor::HexRgb))
                           .toUtf8());
            file.commit();
        }
    }
    return path;
}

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
// Gives plain combo boxes, line edits and scroll bars the kit's look as they are polished, and
// again on every change of appearance. Each gets a style sheet of its own: an application-wide
// sheet would override the palettes that the kit's labels and backgrounds set.
class KitWidgetStyler : public QObject {
public:
    static void install()
    {
        static KitWidgetStyler* styler = nullptr;
        if (styler || !QCoreApplication::instance())
            return;
        styler = new KitWidgetStyler(QCoreApplication::instance());
        QCoreApplication::instance()->installEventFilter(styler);
    }

    static void restyleAll()
    {
        for (QWidget* widget : QApplication::allWidgets())
            style(widget);
    }

    static void style(QWidget* widget)
    {
        // A sheet the widget was given by its owner stays; only ours is replaced.
        if (!widget->styleSheet().isEmpty() && !widget->property(styledProperty).toBool())
            return;
        if (widget->property(Theme::selfDrawnProperty).toBool())
            return;
        const QString sheet = Theme::shared().styleSheet(widget);
        if (sheet.isEmpty() || sheet == widget->styleSheet())
            return;
        widget->setProperty(styledProperty, true);
        widget->setStyleSheet(sheet);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Some widgets are polished while they are still being made: their first showing counts too.
        if ((event->type() == QEvent::Polish || event->type() == QEvent::Show) && watched->isWidgetType())
            style(static_cast<QWidget*>(watched));
        return false;
    }

private:
    using QObject::QObject;
    static constexpr const char* styledProperty = "_ui_kitStyled";
};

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
    // The bevel roles follow the appearance too: Qt's styles etch disabled text with Light, which
    // the default palette leaves white, so a disabled item glowed in the dark appearance.
    qp.setColor(QPalette::Light, p.background);
    qp.setColor(QPalette::Midlight, p.secondaryBackground);
    qp.setColor(QPalette::Dark, p.systemGray);
    qp.setColor(QPalette::Shadow, p.separator);
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        qp.setColor(QPalette::Disabled, role, disabledLabel());
    qp.setColor(QPalette::Disabled, QPalette::Light, p.background);
    QApplication::setPalette(qp);
    KitWidgetStyler::install();
    KitWidgetStyler::restyleAll();
}

QColor Theme::disabledLabel() const
{
    // Opaque and between the label and the background: readable, plainly not enabled.
    return isDark() ? QColor(0x6C, 0x6C, 0x70) : QColor(0xA0, 0xA0, 0xA5);
}

QString Theme::styleSheet(const QWidget* widget) const
{
    const Palette& p = palette();
    auto hex = [](const QColor& c) { return c.name(QColor::HexArgb); };
    QString sheet;
    if (qobject_cast<const QComboBox*>(widget)) {
        sheet = QStringLiteral(
            "QComboBox { border: none; border-radius: 8px; padding: 5px 28px 5px 10px; background: %1; color: %2; min-height: 22px; }"
            "QComboBox:disabled { color: %6; }"
            "QComboBox::drop-down { border: none; width: 24px; subcontrol-origin: padding; subcontrol-position: center right; }"
            "QComboBox::down-arrow { image: url(%9); width: 10px; height: 10px; }"
            "QComboBox QAbstractItemView { background: %4; color: %2; border: 1px solid %5; border-radius: 8px;"
            " selection-background-color: %3; selection-color: white; outline: none; padding: 4px; }");
    } else if (qobject_cast<const QLineEdit*>(widget)) {
        sheet = QStringLiteral("QLineEdit { border: none; border-radius: 8px; padding: 5px 8px; background: %1; color: %2;"
                               " selection-background-color: %3; selection-color: white; }"
                               "QLineEdit:disabled { color: %6; }");
    } else if (qobject_cast<const QScrollBar*>(widget)) {
        sheet = QStringLiteral(
            "QScrollBar:vertical { background: transparent; width: 10px; margin: 0; border: none; }"
            "QScrollBar:horizontal { background: transparent; height: 10px; margin: 0; border: none; }"
            "QScrollBar::handle { background: %7; border-radius: 3px; margin: 2px; }"
            "QScrollBar::handle:hover { background: %8; }"
            "QScrollBar::handle:vertical { min-height: 32px; }"
            "QScrollBar::handle:horizontal { min-width: 32px; }"
            "QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; border: none; background: none; }"
            "QScrollBar::add-page, QScrollBar::sub-page { background: none; }");
    } else {
        return {};
    }
    // Each sheet uses some of the colours: numbered places are filled by hand, as QString::arg
    // would renumber the ones a sheet leaves out.
    const QStringList colours{hex(p.secondaryFill), hex(p.label), hex(accent_), hex(p.secondaryBackground), hex(p.separator),
                              hex(disabledLabel()), hex(p.tertiaryLabel), hex(p.secondaryLabel), comboArrowFile(accent_)};
    for (int i = 0; i < colours.size(); ++i)
        sheet.replace(QLatin1Char('%') + QString::number(i + 1), colours.at(i));
    return sheet;
}

void followTheme(QObject* context, std::function<void()> apply)
{
    apply();
    QObject::connect(&Theme::shared(), &Theme::changed, context, std::move(apply));
}

void setThemedRole(QWidget* widget, QPalette::ColorRole role, std::function<QColor(const Palette&)> colour)
{
    followTheme(widget, [widget, role, colour = std::move(colour)] {
        QPalette palette = widget->palette();
        palette.setColor(role, colour(Theme::shared().palette()));
        widget->setPalette(palette);
    });
}

void setThemedRole(QWidget* widget, QPalette::ColorRole role, QColor Palette::*colour)
{
    setThemedRole(widget, role, [colour](const Palette& palette) { return palette.*colour; });
}

} // namespace ui

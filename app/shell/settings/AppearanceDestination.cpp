/*
 * Fills the appearance settings page with a section for the interface style and one for the accent
 * colour, each row marked when it matches the current value. A tap on a style stores it, while a
 * tap on a preset or a colour picked in the dialog goes to the shared application colour. That
 * colour's change signal schedules a rebuild, which draws the marks and swatches anew. The page
 * also keeps its own copy of the accent colour, which feeds the custom swatch and the dialog's
 * starting colour.
 */
#include "app/shell/settings/AppearanceDestination.h"

#include "app/shell/settings/WindowAppearance.h"

#include "platform/color/AccentPalette.h"
#include "platform/color/AppColor.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/theme/Font.h"
#include "platform/ui/theme/Theme.h"

#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace shell {

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;
using platform::color::AppColor;
using platform::color::Color;
using platform::settings::InterfaceStyle;

namespace {

// A colour swatch: filled, or the dashed outline that stands for "no colour of its own".
class Swatch : public QWidget {
public:
    // The optional decides both the drawing and the object name, by which the two kinds can be
    // told apart from outside.
    Swatch(std::optional<QColor> fill, QWidget* parent = nullptr) : QWidget(parent), fill_(std::move(fill))
    {
        setFixedSize(32, 32);
        setObjectName(fill_ ? QStringLiteral("filledSwatch") : QStringLiteral("dashedSwatch"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (fill_) {
            QPainterPath path;
            path.addRoundedRect(QRectF(rect()), 10, 10);
            p.fillPath(path, *fill_);
            return;
        }
        QColor gray = ui::Theme::shared().palette().systemGray;
        gray.setAlphaF(0.3);
        QPen pen(gray, 3, Qt::CustomDashLine, Qt::RoundCap, Qt::MiterJoin);
        pen.setDashPattern({5.0 / 3, 5.0 / 3}); // 5 points on, 5 off, in units of the pen's width
        pen.setMiterLimit(10);
        p.setPen(pen);
        // The pen is 3 wide and centred on the path. Insetting by 1.5 puts the path from 2.5 to
        // 29.5 and the outer edge of the stroke from 1 to 31, so nothing is clipped by the
        // 32-point widget.
        p.drawRoundedRect(QRectF(1, 1, 30, 30).adjusted(1.5, 1.5, -1.5, -1.5), 10, 10);
    }

private:
    std::optional<QColor> fill_;
};

} // namespace

AppearanceDestination::AppearanceDestination(QWidget* parent)
    : SettingsPage({keys::mainUserInterfaceStyle, keys::mainAppColor}, parent),
      userInterfaceStyle_(defaults::mainUserInterfaceStyle, keys::mainUserInterfaceStyle), accentColor_(AppColor::shared().color())
{
    setTitle(tr("Appearance"));
    // The accent colour is stored without a settings notification: follow the colour itself.
    connect(&AppColor::shared(), &AppColor::colorChanged, this, &SettingsPage::scheduleRebuild);
}

QList<AppearanceDestination::Preset> AppearanceDestination::presets()
{
    const QStringList titles{tr("Blue"), tr("Red"), tr("Rose"), tr("Purple"), tr("Yellow"), tr("Green")};
    const QList<Color> palette = platform::color::accentPalette();
    QList<Preset> presets;
    // Titles and colours are paired by position, and the shorter list ends the loop: a palette of
    // eight colours would still give six presets. A change in the palette's order needs the same
    // change in the titles.
    for (qsizetype i = 0; i < palette.size() && i < titles.size(); ++i)
        presets.append({titles[i], palette[i]});
    return presets;
}

// The result is a position in the palette, which build compares with the index of a preset row, so
// presets must keep the palette's order. None means the accent is a custom colour.
std::optional<int> AppearanceDestination::checkedPreset(const Color& accent)
{
    const QList<Color> palette = platform::color::accentPalette();
    for (int i = 0; i < palette.size(); ++i)
        if (palette[i].hexValue() == accent.hexValue())
            return i;
    return std::nullopt;
}

// Compares with Color's own equality, where checkedPreset compares hex values.
bool AppearanceDestination::customIsPreset(const Color& custom)
{
    return platform::color::accentPalette().contains(custom);
}

void AppearanceDestination::chooseStyle(InterfaceStyle style)
{
    userInterfaceStyle_.setValue(style);
    // Without a key window the style is stored but not applied here.
    if (ui::Window::keyWindow())
        applyInterfaceStyle(style);
}

// Leaves the page's own copy alone, so the custom swatch keeps its colour when a preset is chosen.
void AppearanceDestination::choosePreset(const Color& color) { AppColor::shared().setColor(color); }

void AppearanceDestination::setAccentColor(const Color& color)
{
    // The copy is set before the shared colour, because the rebuild that the shared colour's
    // signal schedules reads it for the custom swatch.
    accentColor_ = color;
    AppColor::shared().setColor(color);
}

void AppearanceDestination::pickCustomColor()
{
    // open() returns at once, so the dialog lives on the heap and deletes itself on closing.
    // Cancelling emits no colorSelected, and the accent then stays as it was.
    auto* dialog = new QColorDialog(accentColor_.toQColor(), this);
    dialog->setWindowTitle(tr("Custom..."));
    dialog->setOption(QColorDialog::ShowAlphaChannel);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    connect(dialog, &QColorDialog::colorSelected, this, [this](const QColor& picked) {
        if (picked.isValid())
            setAccentColor(Color::fromQColor(picked));
    });
    dialog->open();
}

void AppearanceDestination::build(ui::FormView& form)
{
    ui::FormSection* styles = form.addSection();
    const InterfaceStyle stored = userInterfaceStyle();
    const std::pair<InterfaceStyle, QString> choices[] = {
        {InterfaceStyle::light, tr("Light")},
        {InterfaceStyle::dark, tr("Dark")},
        {InterfaceStyle::unspecified, tr("Follow System")},
    };
    for (const auto& [style, name] : choices) {
        QList<QWidget*> trailing;
        if (style == stored)
            trailing << checkmark();
        // The style is captured by value because the row's handler runs long after the loop has
        // ended.
        addActionRow(*styles, rowContent(bodyText(name), trailing), [this, style] { chooseStyle(style); }, false);
    }

    ui::FormSection* accent = form.addSection(tr("Accent Colour"));
    // Read from the shared colour, not the page's copy, so the mark also follows a preset or a
    // change made elsewhere.
    const std::optional<int> checked = checkedPreset(AppColor::shared().color());
    const QList<Preset> all = presets();
    for (int i = 0; i < all.size(); ++i) {
        auto* leading = new QWidget;
        auto* layout = new QHBoxLayout(leading);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(12);
        layout->addWidget(new Swatch(all[i].color.toQColor()));
        layout->addWidget(bodyText(all[i].title));
        QList<QWidget*> trailing;
        // An empty optional equals no index, so a custom accent leaves all presets unmarked.
        if (checked == i)
            trailing << checkmark();
        addActionRow(*accent, rowContent(leading, trailing), [this, color = all[i].color] { choosePreset(color); }, false);
    }

    auto* picker = new QPushButton(tr("Custom..."));
    picker->setObjectName(QStringLiteral("customColorPicker"));
    picker->setFlat(true);
    picker->setCursor(Qt::PointingHandCursor);
    picker->setFont(ui::Font::preferred(ui::TextStyle::Body));
    QPalette palette = picker->palette();
    // The accent is read once per build; the rebuild after a colour change gives the button its
    // new text colour.
    palette.setColor(QPalette::ButtonText, ui::Theme::shared().accentColor());
    picker->setPalette(palette);
    connect(picker, &QPushButton::clicked, this, &AppearanceDestination::pickCustomColor);
    // Dashed when the page's copy is one of the palette's colours, filled with the copy otherwise.
    auto* swatch = new Swatch(customIsPreset(accentColor_) ? std::nullopt : std::optional<QColor>(accentColor_.toQColor()));
    accent->addRow(rowContent(swatch, {picker}))->setMinimumHeight(46);
}

} // namespace shell

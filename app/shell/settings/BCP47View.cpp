#include "app/shell/settings/BCP47View.h"

#include "Orvane/util/LanguageTables.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/theme/Theme.h"

#include <QLabel>

namespace shell {

BCP47View::BCP47View(const QString& title, const QString& key, QWidget* parent)
    : SettingsPage({key}, parent), languageCode_(std::nullopt, key)
{
    setTitle(title);
}

void BCP47View::build(ui::FormView& form)
{
    ui::FormSection* section = form.addSection();
    const std::optional<QString> stored = languageCode();
    auto row = [&](const QString& name, const std::optional<QString>& code) {
        QList<QWidget*> trailing;
        if (stored == code)
            trailing << checkmark(ui::Theme::shared().palette().label);
        addActionRow(*section, rowContent(bodyText(name), trailing), [this, code] { choose(code); }, false);
    };
    row(tr("Auto"), std::nullopt);
    for (const orvane::BCP47Helper::Language& language : orvane::BCP47Helper::languages())
        row(language.name, language.code); // names as the table has them, untranslated
}

} // namespace shell

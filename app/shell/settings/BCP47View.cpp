#include "app/shell/settings/BCP47View.h"

#include "Orvane/util/LanguageTables.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/theme/Theme.h"

#include <QHBoxLayout>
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
    rowContents_.clear();
    auto row = [&](const QString& name, const std::optional<QString>& code) {
        QWidget* content = rowContent(bodyText(name));
        if (code)
            rowContents_.insert(*code, content);
        else
            autoRowContent_ = content;
        addActionRow(*section, content, [this, code] { choose(code); }, false);
    };
    row(tr("Auto"), std::nullopt);
    for (const orvane::BCP47Helper::Language& language : orvane::BCP47Helper::languages())
        row(language.name, language.code); // names as the table has them, untranslated
    placeCheckmark();
}

void BCP47View::settingChanged() { placeCheckmark(); }

void BCP47View::placeCheckmark()
{
    delete checkmark_;
    const std::optional<QString> stored = languageCode();
    QWidget* content = stored ? rowContents_.value(*stored).data() : autoRowContent_.data();
    if (content) { // a code the table lacks checks no row
        checkmark_ = checkmark(ui::Theme::shared().palette().label);
        static_cast<QHBoxLayout*>(content->layout())->addWidget(checkmark_, 0, Qt::AlignVCenter);
    }
    emit updated();
}

} // namespace shell

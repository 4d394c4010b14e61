#include "app/shell/settings/BCP47View.h"

#include "Orvane/util/LanguageTables.h"
#include "platform/ui/controls/FormView.h"

#include <QLayout>

#include <algorithm>

namespace shell {

BCP47View::BCP47View(const QString& title, const QString& key, QWidget* parent)
    : SettingsPage({key}, parent), languageCode_(std::nullopt, key)
{
    setTitle(title);
}

void BCP47View::build(ui::FormView& form)
{
    ui::FormSection* section = form.addSection();
    std::vector<QString> names{tr("Auto")};
    codes_ = {std::nullopt};
    for (const orvane::BCP47Helper::Language& language : orvane::BCP47Helper::languages()) {
        names.push_back(language.name); // names as the table has them, untranslated
        codes_.push_back(language.code);
    }
    rows_ = new LanguageRowsView(std::move(names));
    rows_->onChoose = [this](int row) { choose(codes_.at(size_t(row))); };
    section->addRow(rows_)->layout()->setContentsMargins(0, 0, 0, 0);
    // The keys the page takes go to the rows; Esc still travels up and goes back.
    form.setFocusProxy(rows_);
    placeCheckmark();
}

void BCP47View::settingChanged() { placeCheckmark(); }

void BCP47View::placeCheckmark()
{
    const std::optional<QString> stored = languageCode();
    const auto found = std::find(codes_.cbegin(), codes_.cend(), stored);
    if (rows_) // a code the table lacks checks no row
        rows_->setCheckedRow(found == codes_.cend() ? std::nullopt : std::optional<int>(int(found - codes_.cbegin())));
    emit updated();
}

} // namespace shell

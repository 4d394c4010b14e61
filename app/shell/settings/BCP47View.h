#pragma once

#include "app/shell/settings/LanguageRowsView.h"
#include "app/shell/settings/SettingsPage.h"

#include "platform/settings/AppDefaults.h"

#include <QPointer>

#include <optional>
#include <vector>

namespace shell {

// A preferred track language: "Auto" (nothing stored, the engine chooses), then every language
// of the table by name, the stored code checked. A code the table lacks checks no row.
class BCP47View : public SettingsPage {
    Q_OBJECT
public:
    // The setting of one of the two track-language keys.
    BCP47View(const QString& title, const QString& key, QWidget* parent = nullptr);

    std::optional<QString> languageCode() const { return languageCode_.value(); }
    // None is "Auto": the key is removed.
    void choose(const std::optional<QString>& code) { languageCode_.setValue(code); }
    // The rows: "Auto", then the languages.
    LanguageRowsView* rows() const { return rows_; }

protected:
    void build(ui::FormView& form) override;
    // Moves the checkmark: a tap changes nothing else.
    void settingChanged() override;

private:
    void placeCheckmark();

    platform::settings::AppDefaults<std::optional<QString>> languageCode_;
    std::vector<std::optional<QString>> codes_; // by row; none is "Auto"
    QPointer<LanguageRowsView> rows_;
};

} // namespace shell

#include "app/shell/settings/NetworkDestination.h"

#include "platform/settings/SettingsKeys.h"
#include "platform/ui/controls/FormView.h"
#include "platform/ui/theme/Font.h"

#include <QLabel>
#include <QHBoxLayout>
#include <QLineEdit>

namespace shell {

namespace keys = platform::settings::keys;
namespace defaults = platform::settings::defaults;

NetworkDestination::NetworkDestination(QWidget* parent)
    : SettingsPage({}, parent), userAgent_(defaults::mpvUserAgent, keys::mpvUserAgent)
{
    setTitle(tr("Network"));
}

QLineEdit* NetworkDestination::userAgentField() const
{
    return form() ? form()->findChild<QLineEdit*>(QStringLiteral("userAgent")) : nullptr;
}

void NetworkDestination::build(ui::FormView& form)
{
    ui::FormSection* section = form.addSection();
    auto* field = new QLineEdit(userAgent_.value());
    field->setObjectName(QStringLiteral("userAgent"));
    field->setPlaceholderText(tr("Optional"));
    field->setAlignment(Qt::AlignRight);
    field->setFont(ui::Font::preferred(ui::TextStyle::Body));
    // Only what the user types is stored; the text put in above is not an edit.
    connect(field, &QLineEdit::textEdited, field, [this](const QString& text) { userAgent_.setValue(text); });

    auto* content = new QWidget;
    auto* layout = new QHBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(bodyText(tr("User Agent")));
    layout->addWidget(field, 1); // the rest of the row
    section->addRow(content)->setMinimumHeight(46);
}

} // namespace shell

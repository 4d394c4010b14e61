/*
 * Translates a settings text and, when the result is still the key, corrects known misspellings
 * from a small table.
 */
#include "app/shell/settings/SettingsText.h"

#include <QCoreApplication>
#include <QHash>

namespace shell {

QString settingsText(const char* key)
{
    const QString translated = QCoreApplication::translate("Settings", key);
    // translate returns the key itself when it finds no translation.
    if (translated != QLatin1String(key))
        return translated;
    static const QHash<QString, QString> english{
        {QStringLiteral("Unkown"), QStringLiteral("Unknown")},
        {QStringLiteral("Preffered language"), QStringLiteral("Preferred language")},
    };
    return english.value(translated, translated);
}

} // namespace shell

#include "Orvane/util/LanguageTables.h"

#include <QCollator>
#include <QFile>
#include <QRegularExpression>

#include <algorithm>

// Resources of a static library are registered by hand.
static void initOrvaneResources()
{
    Q_INIT_RESOURCE(Orvane);
}

namespace orvane {

namespace {
QString unescape(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\') && i + 1 < text.size())
            ++i;
        out += text[i];
    }
    return out;
}

QHash<QString, QString> loadResource(const QString& name)
{
    static const bool registered = (initOrvaneResources(), true);
    Q_UNUSED(registered);
    QFile file(QStringLiteral(":/Orvane/%1.strings").arg(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("unable to find the %s table of the player module", qUtf8Printable(name));
    return readStringsTable(file.readAll());
}
} // namespace

QHash<QString, QString> readStringsTable(const QByteArray& content)
{
    static const QRegularExpression entry(QStringLiteral(R"re(^\s*"((?:[^"\\]|\\.)*)"\s*=\s*"((?:[^"\\]|\\.)*)"\s*;)re"));
    QHash<QString, QString> table;
    for (const QByteArray& line : content.split('\n')) {
        const auto match = entry.match(QString::fromUtf8(line));
        if (match.hasMatch())
            table.insert(unescape(match.capturedView(1)), unescape(match.capturedView(2)));
    }
    return table;
}

const QHash<QString, QString>& BCP47Helper::table()
{
    static const QHash<QString, QString> loaded = loadResource(QStringLiteral("BCP47"));
    return loaded;
}

std::vector<BCP47Helper::Language> BCP47Helper::sortedLanguages(const QHash<QString, QString>& table)
{
    std::vector<Language> list;
    list.reserve(table.size());
    for (auto it = table.begin(); it != table.end(); ++it)
        list.push_back({it.key(), it.value()});
    QCollator collator;
    collator.setNumericMode(true);
    std::sort(list.begin(), list.end(), [&](const Language& a, const Language& b) {
        return collator.compare(a.displayName(), b.displayName()) < 0;
    });
    return list;
}

const std::vector<BCP47Helper::Language>& BCP47Helper::languages()
{
    static const std::vector<Language> sorted = sortedLanguages(table());
    return sorted;
}

const QHash<QString, QString>& ISO639Helper::table()
{
    static const QHash<QString, QString> loaded = loadResource(QStringLiteral("ISO639"));
    return loaded;
}

QString ISO639Helper::languagePart(const std::optional<QString>& code)
{
    if (!code || *code == QLatin1String("und"))
        return {};
    const auto it = table().constFind(*code);
    return it == table().constEnd() ? QString() : QLatin1Char('[') + *it + QLatin1Char(']');
}

} // namespace orvane

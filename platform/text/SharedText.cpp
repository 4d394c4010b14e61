#include "platform/text/SharedText.h"

#include <QCoreApplication>

namespace platform::text {

namespace {
// The English text is the key; without a translation the key itself is shown.
QString lookUp(const char* key) { return QCoreApplication::translate("SharedText", key); }
} // namespace

const QString& SharedText::ok() { static const QString text = lookUp("OK"); return text; }
const QString& SharedText::cancel() { static const QString text = lookUp("Cancel"); return text; }
const QString& SharedText::on() { static const QString text = lookUp("On"); return text; }
const QString& SharedText::off() { static const QString text = lookUp("Off"); return text; }
const QString& SharedText::yes() { static const QString text = lookUp("Yes"); return text; }
const QString& SharedText::no() { static const QString text = lookUp("No"); return text; }
const QString& SharedText::none() { static const QString text = lookUp("None"); return text; }
const QString& SharedText::actionCannotBeUndone()
{
    static const QString text = lookUp("This action cannot be undone.");
    return text;
}
// The key's spelling is the established key of its translations; it is kept as it is.
const QString& SharedText::unknownError() { static const QString text = lookUp("Unkown error"); return text; }

} // namespace platform::text

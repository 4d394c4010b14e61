#pragma once

#include <QJsonObject>
#include <QString>

namespace model {

// JSON text as the stored rows hold it: compact, keys sorted, a forward slash written "\/"
// (files written by earlier versions and by peers look like this, so comparisons of stored
// text stay stable).
void appendJsonString(QString& out, QStringView text);
QString jsonText(const QJsonObject& object);

} // namespace model

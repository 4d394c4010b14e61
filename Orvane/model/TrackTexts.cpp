/*
 * Looks up a track key in a small fixed table and translates the text found there at each call, so
 * the result follows the translator installed at that time.
 */
#include "Orvane/model/TrackTexts.h"

#include <QCoreApplication>

namespace orvane {

QString trackKeyText(QStringView key)
{
    struct Entry {
        QStringView key;
        const char* text;
    };
    // The macro only marks the words for the translation tools and leaves them unchanged; the
    // translation itself happens in the loop below, with the same "Orvane" context.
    static constexpr Entry entries[] = {
        {u"track.default", QT_TRANSLATE_NOOP("Orvane", "Default")},
        {u"track.forced", QT_TRANSLATE_NOOP("Orvane", "Forced")},
        {u"track.selected", QT_TRANSLATE_NOOP("Orvane", "Selected")},
        {u"track.external", QT_TRANSLATE_NOOP("Orvane", "External")},
        {u"track.none", QT_TRANSLATE_NOOP("Orvane", "None")},
    };
    for (const Entry& entry : entries)
        if (entry.key == key)
            return QCoreApplication::translate("Orvane", entry.text);
    // An unknown key is returned untranslated.
    return key.toString();
}

} // namespace orvane

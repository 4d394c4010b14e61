// The picture-in-picture setting: its stored bytes are shared by every reader of the key, and
// anything that does not decode reads as the default.
#include "platform/json/DecodingError.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "tests/support/TempHome.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace platform::settings;

namespace {

// Holds two views of one key: the store shows the raw value as saved, the setting the decoded
// mode. Tests write through one and read through the other.
class PiPModeTest : public testsupport::TempHomeTest {
protected:
    UserDefaults& store = UserDefaults::standard();
    AppDefaults<PiPMode> setting{defaults::mpvPiP, keys::mpvPiP};
};

TEST_F(PiPModeTest, WritesTheOneMemberObjectAndReadsItBack)
{
    setting.setValue(PiPMode::disabled);
    // The comparison is on exact bytes, so added whitespace or a value saved as text instead of a
    // byte array fails, even if it would decode to the same mode.
    EXPECT_EQ(store.object(keys::mpvPiP), UserDefaults::Value(QByteArray(R"({"disabled":{}})")));
    EXPECT_EQ(setting.value(), PiPMode::disabled);
    setting.setValue(PiPMode::automatically);
    EXPECT_EQ(store.object(keys::mpvPiP), UserDefaults::Value(QByteArray(R"({"automatically":{}})")));
    EXPECT_EQ(setting.value(), PiPMode::automatically);
    // The titles are display text and separate from the stored member names: automatically is
    // shown as Auto.
    EXPECT_EQ(title(PiPMode::automatically), "Auto");
    EXPECT_EQ(title(PiPMode::disabled), "Disabled");
}

TEST_F(PiPModeTest, StoredFormsDecodeByTheirOneKnownMember)
{
    struct Case {
        const char* json;
        std::optional<PiPMode> mode; // none: the read falls back to the default
    };
    // Exactly one known member must be present, with an object as its value. What that object
    // holds and any unknown members are ignored, names are case-sensitive, and both known members
    // together are as invalid as none.
    const Case cases[] = {
        {R"({"disabled":{"x":1}})", PiPMode::disabled},
        {R"({"disabled":{},"other":3})", PiPMode::disabled},
        {R"({"automatically":{}})", PiPMode::automatically},
        {R"({})", std::nullopt},
        {R"({"automatically":{},"disabled":{}})", std::nullopt},
        {R"({"disabled":true})", std::nullopt},
        {R"("disabled")", std::nullopt},
        {R"({"Disabled":{}})", std::nullopt},
        {R"({"automatic":{}})", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        // Writing to the store directly bypasses the setting, so its next read has to decode the
        // new bytes afresh.
        store.set(keys::mpvPiP, QByteArray(c.json));
        EXPECT_EQ(setting.value(), c.mode.value_or(PiPMode::automatically));
    }
    // The same characters that decode above are stored as a string here, and the type alone makes
    // the read fall back.
    store.set(keys::mpvPiP, QStringLiteral(R"({"disabled":{}})")); // text, not data
    EXPECT_EQ(setting.value(), PiPMode::automatically);
}

TEST_F(PiPModeTest, AWrongKeyCountIsATypeMismatchNamingIt)
{
    // The last form has one key but no known one, so the count in the error is that of recognised
    // names.
    for (const char* json : {R"({})", R"({"automatically":{},"disabled":{}})", R"({"Disabled":{}})"}) {
        SCOPED_TRACE(json);
        try {
            // Called directly because reading through the setting turns this error into the
            // default.
            decodePiPMode(QJsonDocument::fromJson(json).object());
            ADD_FAILURE() << "decoded";
        } catch (const platform::json::DecodingError& error) {
            EXPECT_EQ(error.kind(), platform::json::DecodingError::Kind::TypeMismatch);
            EXPECT_EQ(error.detail(), "Invalid number of keys found, expected one.");
        }
    }
}

} // namespace

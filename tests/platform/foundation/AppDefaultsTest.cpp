// The settings store: its strict read rules decide what every setting of the program reads back,
// and its change signal is how other objects follow a setting.
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "tests/support/TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QThread>

#include <gtest/gtest.h>

using namespace platform::settings;
using platform::color::Color;

namespace {

class AppDefaultsTest : public testsupport::TempHomeTest {
protected:
    // The base class, which provides the temporary home, is constructed before this member is
    // initialised.
    UserDefaults& store = UserDefaults::standard();
};

enum class Quality { low = 1, high = 2 };
qint64 qualityToRaw(Quality q) { return qint64(q); }
// Numbers without a case give no value instead of being cast: a stored 9 must not become a
// Quality.
std::optional<Quality> qualityFromRaw(qint64 raw)
{
    if (raw == 1 || raw == 2)
        return Quality(raw);
    return std::nullopt;
}

enum class Frequency { daily, weekly };
// The stored numbers differ from the enumerators' own values 0 and 1, so a coding that bypassed
// these functions would be noticed.
QJsonValue frequencyToJson(const Frequency& f) { return f == Frequency::daily ? 10.0 : 20.0; }
std::optional<Frequency> frequencyFromJson(const QJsonValue& json)
{
    // The fallback -1 stands for JSON that is not a number and matches neither case, so such input
    // ends in no value.
    if (json.toDouble(-1) == 10.0)
        return Frequency::daily;
    if (json.toDouble(-1) == 20.0)
        return Frequency::weekly;
    return std::nullopt;
}

} // namespace

// Specialisations must stand in a namespace that encloses the template, hence outside the unnamed
// one, and before the first use of AppDefaults with the type. This one stores the enum as the
// integer its two functions agree on.
template <>
struct platform::settings::AppDefaultableValue<Quality> : IntRawValueDefaultable<Quality, &qualityToRaw, &qualityFromRaw> {};
// Goes through JSON instead, which the store keeps as bytes, so an integer 20 is not accepted in
// place of the JSON text 20.
template <>
struct platform::settings::AppDefaultableValue<Frequency> : JsonDefaultable<Frequency, &frequencyToJson, &frequencyFromJson> {};

TEST_F(AppDefaultsTest, StoreLivesInTheConfigFolderAndIsPrivate)
{
    EXPECT_EQ(store.filePath(), home.configHome() + "/mirelo/settings.json");
    // Writing first makes sure there is a file whose permissions can be checked.
    store.set("k", true);
    EXPECT_EQ(QFileInfo(store.filePath()).permissions() & 0x0077, 0); // no group or other bits
}

TEST_F(AppDefaultsTest, ReadRulesTakeOnlyObjectsOfTheRightKind)
{
    const QString key = "setting";
    // One stored value and what each of the four types must read from it. An empty column means
    // that the type rejects the value, not that reading fails.
    struct Case {
        const char* what;
        std::optional<UserDefaults::Value> stored;
        std::optional<bool> flag;
        std::optional<qint64> integer;
        std::optional<double> real;
        std::optional<QString> text;
    };
    // Numbers cross between kinds only without loss: 3.0 reads as the integer 3, but 2.5 does not.
    // A flag accepts just 0 and 1 from numbers. 9007199254740993 has no exact double, and 1e30
    // lies far above the qint64 limit of about 9.2e18. Text and bytes are never parsed, so "1" is
    // neither a flag nor a number.
    const Case cases[] = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt, std::nullopt, std::nullopt},
        {"false", false, false, 0, 0.0, std::nullopt},
        {"integer 1", qint64(1), true, 1, 1.0, std::nullopt},
        {"integer 2", qint64(2), std::nullopt, 2, 2.0, std::nullopt},
        {"3.0", 3.0, std::nullopt, 3, 3.0, std::nullopt},
        {"2.5", 2.5, std::nullopt, std::nullopt, 2.5, std::nullopt},
        {"1.0", 1.0, true, 1, 1.0, std::nullopt},
        {"2^53+1 is no double", qint64((1LL << 53) + 1), std::nullopt, (1LL << 53) + 1, std::nullopt, std::nullopt},
        {"1e30 is no integer", 1e30, std::nullopt, std::nullopt, 1e30, std::nullopt},
        {"text", QString("1"), std::nullopt, std::nullopt, std::nullopt, QString("1")},
        {"data", QByteArray("1"), std::nullopt, std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // All rows share one key, so the row without a value has to remove it, or something stored
        // earlier would be read.
        if (c.stored)
            store.set(key, *c.stored);
        else
            store.remove(key);
        EXPECT_EQ(AppDefaultableValue<bool>::read(store, key), c.flag);
        EXPECT_EQ(AppDefaultableValue<qint64>::read(store, key), c.integer);
        EXPECT_EQ(AppDefaultableValue<double>::read(store, key), c.real);
        EXPECT_EQ(AppDefaultableValue<QString>::read(store, key), c.text);
    }
}

TEST_F(AppDefaultsTest, FlagFallsBackToItsDefaultOnAnythingButZeroOrOne)
{
    AppDefaults<bool> reconnect{true, keys::globalMPVReconnect};
    EXPECT_TRUE(reconnect.value());
    reconnect.setValue(false);
    EXPECT_FALSE(reconnect.value());
    // The text "false" is not understood as a flag, so the default true comes back, the opposite
    // of what the text says.
    store.set(keys::globalMPVReconnect, QString("false"));
    EXPECT_TRUE(reconnect.value());
    // A 2 is not taken as true. It is rejected, and the result is true because that is the
    // default; the 0 below is accepted and gives false.
    store.set(keys::globalMPVReconnect, qint64(2));
    EXPECT_TRUE(reconnect.value());
    store.set(keys::globalMPVReconnect, qint64(0));
    EXPECT_FALSE(reconnect.value());
}

TEST_F(AppDefaultsTest, OptionalNoneRemovesTheKey)
{
    AppDefaults<std::optional<QString>> subFont{std::nullopt, keys::globalMPVSubFont};
    EXPECT_EQ(subFont.value(), std::nullopt);
    subFont.setValue(QString("DejaVu Sans"));
    EXPECT_EQ(subFont.value(), QString("DejaVu Sans"));
    // The free function sees the same text, so an optional string is stored plainly, with no
    // wrapper around it.
    EXPECT_EQ(readString(keys::globalMPVSubFont), QString("DejaVu Sans"));

    subFont.setValue(std::nullopt);
    // Setting no value deletes the entry rather than storing an empty one, so a read of the same
    // key as another type falls back to its own default, here 7.
    EXPECT_FALSE(store.object(keys::globalMPVSubFont).has_value());
    EXPECT_EQ(AppDefaults<qint64>::valueForKey(keys::globalMPVSubFont, 7), 7);
    // An optional with a default present still reads "no value" rather than its default.
    AppDefaults<std::optional<QString>> withDefault{QString("x"), keys::globalMPVSubFont};
    EXPECT_EQ(withDefault.value(), std::nullopt);
}

TEST_F(AppDefaultsTest, UuidIsStoredAsUpperCaseTextAndMalformedTextReadsTheDefault)
{
    const QUuid id = QUuid::createUuid();
    // A second random id, so that a fallback can't be mistaken for the stored one.
    const QUuid fallback = QUuid::createUuid();
    AppDefaults<QUuid> device{fallback, "device"};
    device.setValue(id);
    const auto stored = store.object("device");
    ASSERT_TRUE(stored && std::holds_alternative<QString>(*stored));
    const QString text = std::get<QString>(*stored);
    // 32 hex digits and 4 hyphens make 36; the form with braces would have 38.
    EXPECT_EQ(text.size(), 36);
    EXPECT_EQ(text, text.toUpper());
    EXPECT_EQ(device.value(), id);

    // The three values fail in different ways: text that is no id, a value of the wrong kind, and
    // a real id in the wrong form. The last shows that braces are refused even though they enclose
    // the right id.
    for (const UserDefaults::Value& bad : {UserDefaults::Value(QString("not-a-uuid")), UserDefaults::Value(qint64(42)),
                                           UserDefaults::Value(id.toString(QUuid::WithBraces))}) {
        store.set("device", bad);
        EXPECT_EQ(device.value(), fallback);
    }
}

TEST_F(AppDefaultsTest, ColourIsStoredAsRgbIntegerAndReadsBackOpaque)
{
    AppDefaults<Color> accent{Color::fromHex(0), keys::mainAppColor};
    accent.setValue(Color{10 / 255.0, 132 / 255.0, 1.0, 0.5});
    // The channels become the bytes 10 = 0A, 132 = 84 and 1.0 = FF. Alpha has no place in the
    // integer, so the 0.5 is lost and the colour reads back with alpha 1.0.
    EXPECT_EQ(store.object(keys::mainAppColor), UserDefaults::Value(qint64(0x0A84FF)));
    const Color read = accent.value();
    EXPECT_DOUBLE_EQ(read.red, 10 / 255.0);
    EXPECT_DOUBLE_EQ(read.green, 132 / 255.0);
    EXPECT_DOUBLE_EQ(read.blue, 1.0);
    EXPECT_DOUBLE_EQ(read.alpha, 1.0);
}

TEST_F(AppDefaultsTest, UrlReadsStoredUrlsAndTakesTextAsAFilePath)
{
    AppDefaults<std::optional<QUrl>> playlist{std::nullopt, "playlist"};
    playlist.setValue(QUrl("http://example.invalid/list.m3u?user=a b"));
    EXPECT_EQ(playlist.value(), QUrl("http://example.invalid/list.m3u?user=a b"));
    // Plain text counts as a local path, so this reads as a file URL and not as a relative one.
    // The integer stored next is neither URL nor text and gives the default.
    store.set("playlist", QString("/tmp/list.m3u"));
    EXPECT_EQ(playlist.value(), QUrl::fromLocalFile("/tmp/list.m3u"));
    store.set("playlist", qint64(1));
    EXPECT_EQ(playlist.value(), std::nullopt);
}

TEST_F(AppDefaultsTest, RawValueAndJsonCodingsReadNothingForUnknownCases)
{
    AppDefaults<Quality> quality{Quality::low, "quality"};
    quality.setValue(Quality::high);
    EXPECT_EQ(store.object("quality"), UserDefaults::Value(qint64(2)));
    EXPECT_EQ(quality.value(), Quality::high);
    // 9 has no case, so its conversion gives no value and the property falls back to its default,
    // low.
    store.set("quality", qint64(9));
    EXPECT_EQ(quality.value(), Quality::low);

    AppDefaults<std::optional<Frequency>> frequency{std::nullopt, "frequency"};
    frequency.setValue(Frequency::weekly);
    // The JSON text is written as "20", without a decimal part, although the function returns
    // 20.0.
    EXPECT_EQ(store.object("frequency"), UserDefaults::Value(QByteArray("20")));
    EXPECT_EQ(frequency.value(), Frequency::weekly);
    // Valid JSON with an unknown case, text that is not JSON, and the right number stored as an
    // integer instead of bytes must all read as no value.
    for (const UserDefaults::Value& bad : {UserDefaults::Value(QByteArray("30")), UserDefaults::Value(QByteArray("{")),
                                           UserDefaults::Value(qint64(20))}) {
        store.set("frequency", bad);
        EXPECT_EQ(frequency.value(), std::nullopt);
    }
}

TEST_F(AppDefaultsTest, EveryPropertyWriteNotifiesOnceAndTypeLevelWritesDoNot)
{
    AppDefaults<bool> writer{true, keys::globalMPVReconnect};
    AppDefaults<bool> other{true, keys::globalMPVReconnect};
    // One spy follows the process-wide signal and the others each property's own storage, which
    // tells apart who is informed of a write. All are set up before the first write, because a spy
    // sees only later signals.
    QSignalSpy process(&SettingsNotifier::instance(), &SettingsNotifier::changed);
    QSignalSpy mine(writer.storage(), &KeyValueStorage::willChange);
    QSignalSpy theirs(other.storage(), &KeyValueStorage::willChange);

    writer.setValue(false);
    writer.setValue(false);
    ASSERT_EQ(process.size(), 2); // the same value twice is two notifications
    EXPECT_EQ(process.at(0).at(0).toString(), keys::globalMPVReconnect);
    EXPECT_EQ(process.at(0).at(1), QVariant(false));
    EXPECT_EQ(mine.size(), 2);
    // The other property shares the key but is not told through its own storage. An object that
    // follows the setting has to listen to the process-wide signal.
    EXPECT_EQ(theirs.size(), 0);

    // Reading, flipping and writing back counts as a single write: false becomes true, and the
    // signal count goes from 2 to 3.
    writer.modify([](bool& v) { v = !v; });
    EXPECT_EQ(process.size(), 3);
    EXPECT_TRUE(other.value());

    // The static setter writes straight to the store, so both counts stay at 3 although the value
    // changes.
    AppDefaults<bool>::setValueForKey(false, keys::globalMPVReconnect);
    EXPECT_EQ(process.size(), 3);
    EXPECT_EQ(mine.size(), 3);
    EXPECT_FALSE(other.value()); // seen at the next read, without a notification

    AppDefaults<std::optional<QString>> font{std::nullopt, keys::globalMPVSubFont};
    font.setValue(std::nullopt);
    // Removing a value is announced as well, with a null variant in place of the new value.
    EXPECT_TRUE(process.last().at(1).isNull());
}

TEST_F(AppDefaultsTest, NotificationIsDeliveredOnTheWritingThread)
{
    QThread* seenOn = nullptr;
    // A direct connection runs the lambda on the thread that emits. A queued one would run it on
    // the notifier's thread and hide where the signal came from.
    const auto connection = QObject::connect(&SettingsNotifier::instance(), &SettingsNotifier::changed,
                                             &SettingsNotifier::instance(),
                                             [&](const QString&, const QVariant&) { seenOn = QThread::currentThread(); },
                                             Qt::DirectConnection);
    QThread* writerThread = QThread::create([] { AppDefaults<qint64>{0, "count"}.setValue(3); });
    writerThread->start();
    // The wait ends the writer before seenOn is read, so the plain pointer needs no lock. The
    // thread object is deleted after the comparison that still uses its address.
    writerThread->wait();
    QObject::disconnect(connection);
    EXPECT_EQ(seenOn, writerThread);
    delete writerThread;
}

TEST_F(AppDefaultsTest, SeesWhatAnotherInstanceWroteAndKeepsKindsAcrossReopen)
{
    // A second store on the same file, standing for another holder of the settings. Each must see
    // the other's writes without being reopened.
    UserDefaults second(store.filePath());
    // This is 2^53 + 1. Kept as a double it would come back as 9007199254740992.
    store.set("big", qint64(9007199254740993LL));
    // JSON has no number for infinity, so the store needs a form of its own that still reads back
    // as a double.
    store.set("nan", std::numeric_limits<double>::infinity());
    second.set("fromOther", QString("yes"));
    EXPECT_EQ(store.object("fromOther"), UserDefaults::Value(QString("yes")));
    EXPECT_EQ(second.object("big"), UserDefaults::Value(qint64(9007199254740993LL)));
    EXPECT_EQ(second.object("nan"), UserDefaults::Value(std::numeric_limits<double>::infinity()));
    // The length is given because the data starts with a zero byte, at which a plain C string
    // would end.
    store.set("blob", QByteArray("\x00\xff", 2));

    // A new instance has nothing in memory, so these values must come from the file.
    UserDefaults reopened(store.filePath());
    EXPECT_EQ(reopened.object("blob"), UserDefaults::Value(QByteArray("\x00\xff", 2)));
    EXPECT_EQ(reopened.object("fromOther"), UserDefaults::Value(QString("yes")));
}

TEST_F(AppDefaultsTest, ConcurrentWritersLoseNoKey)
{
    UserDefaults other(store.filePath());
    std::vector<std::unique_ptr<QThread>> threads;
    for (int t = 0; t < 4; ++t) {
        // Even numbers use one store and odd ones the other, so two threads compete inside each
        // instance and the two instances compete for the file. A writer saving an outdated copy of
        // the whole file would drop keys of the others.
        UserDefaults* target = t % 2 ? &other : &store;
        // Target and number are captured by value, since both loop variables are gone or changed
        // while the thread runs.
        threads.emplace_back(QThread::create([target, t] {
            for (int i = 0; i < 10; ++i)
                target->set(QString("t%1.%2").arg(t).arg(i), qint64(i));
        }));
        threads.back()->start();
    }
    // All writers must be done before the file is read again, and before the second store goes out
    // of scope.
    for (auto& thread : threads)
        thread->wait();
    UserDefaults reopened(store.filePath());
    // Each of the 4 times 10 writes used its own key, so all 40 must be present. None may replace
    // another.
    for (int t = 0; t < 4; ++t)
        for (int i = 0; i < 10; ++i)
            EXPECT_EQ(reopened.object(QString("t%1.%2").arg(t).arg(i)), UserDefaults::Value(qint64(i)));
}

TEST_F(AppDefaultsTest, DamagedFileIsMovedAsideAndTheStoreStartsOver)
{
    store.set("k", true);
    {
        QFile file(store.filePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("{ not json");
    }
    // The read must notice the damage and give no value, rather than answer from what was loaded
    // before.
    EXPECT_FALSE(store.object("k").has_value());
    store.set("k", false);
    // Read through a new instance, which shows that the write left a valid file behind and not
    // just a correct value in memory.
    EXPECT_EQ(UserDefaults(store.filePath()).object("k"), UserDefaults::Value(false));
    const QStringList aside = QDir(QFileInfo(store.filePath()).path()).entryList({"settings.json.damaged-*"});
    // One copy, although the store was both read and written after the damage: the file is moved
    // aside once, and the new file is not treated as damaged.
    EXPECT_EQ(aside.size(), 1);
}

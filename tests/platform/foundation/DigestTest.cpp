// Digests name cached files and find duplicate guide downloads; the token authenticates every
// web-service request. Both must match what other implementations compute.
#include "platform/crypto/Crypto.h"
#include "platform/crypto/Digest.h"
#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "tests/support/TempHome.h"
#include "tests/support/TestClock.h"
#include "tests/support/Thrown.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

#include <openssl/evp.h>

#include <gtest/gtest.h>

using namespace platform::crypto;

// Published digests are compared as lower-case hex, so a change of letter case or output format
// fails here just as a wrong hash would.
TEST(Digest, KnownVectors)
{
    struct Case { ChecksumAlgorithm algorithm; QByteArray input; const char* hex; };
    const Case cases[] = {
        {ChecksumAlgorithm::md5, "", "d41d8cd98f00b204e9800998ecf8427e"},
        {ChecksumAlgorithm::md5, "The quick brown fox jumps over the lazy dog", "9e107d9d372bb6826bd81d3542a419d6"},
        {ChecksumAlgorithm::sha1, "abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
        {ChecksumAlgorithm::sha256, "abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        {ChecksumAlgorithm::sha512, "abc",
         "ddaf35a193617abacc417349ae20413112e6fa4e89a97ea20a9eeee64b55d39a"
         "2192992a274fc1a836ba3c23a3feebbd454d4423643ce80e2a9ac94fa54ca49f"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hexDigest(c.algorithm, c.input), QString(c.hex));
    // The text overload has to give the same digest for a null QString as for empty bytes.
    EXPECT_EQ(md5(QString()), "d41d8cd98f00b204e9800998ecf8427e");
    // Hashing text means choosing a byte encoding first. The umlaut, the sharp s and the emoji,
    // which takes two UTF-16 units in a QString, make the digest depend on that choice, where
    // plain ASCII would hide a change.
    EXPECT_EQ(md5(QString::fromUtf8("Grüße 📺")), "8646cfcdfcbce4fce4ee371325f90f2d");
}

class ChecksumTest : public testsupport::TempHomeTest {};

TEST_F(ChecksumTest, FileDigestEqualsTheDigestOfItsBytes)
{
    // The space, the umlaut and the # would break a path that passes through a URL or a narrow
    // encoding on its way to being opened.
    const QString path = home.path() + QString::fromUtf8("/guide ü #1.xml");
    // The content is 100,005 bytes with a zero byte at offset 100,000, so reading that stops at a
    // NUL or after one small buffer gives another digest. The explicit 5 is needed because the
    // literal begins with NUL and would otherwise count as empty.
    const QByteArray content = QByteArray(100'000, 'x') + QByteArray("\0tail", 5);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
    // Closing flushes QFile's buffer. The checksum opens the path on its own and could otherwise
    // see only part of the content.
    file.close();
    for (auto algorithm : {ChecksumAlgorithm::md5, ChecksumAlgorithm::sha1, ChecksumAlgorithm::sha256, ChecksumAlgorithm::sha512})
        EXPECT_EQ(checksum(algorithm, path), hexDigest(algorithm, content));

    // A file of no bytes is valid input and hashes like the empty string; it is not reported as a
    // failure.
    QFile empty(home.path() + "/empty");
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    EXPECT_EQ(checksum(ChecksumAlgorithm::md5, empty.fileName()), "d41d8cd98f00b204e9800998ecf8427e");
}

TEST_F(ChecksumTest, FailuresAreTold)
{
    // Gives the kind of the error thrown, or nothing if checksum succeeds, so an unexpected
    // success fails the comparison instead of passing unnoticed.
    const auto kindOf = [](const QString& path) -> std::optional<ChecksumError::Kind> {
        const auto error = testsupport::thrown<ChecksumError>([&] { checksum(ChecksumAlgorithm::md5, path); });
        return error ? std::optional(error->kind()) : std::nullopt;
    };
    EXPECT_EQ(kindOf(home.path() + "/missing"), ChecksumError::Kind::notAFile);
    // The home directory exists but is not a regular file, so it is told the same way as a missing
    // path.
    EXPECT_EQ(kindOf(home.path()), ChecksumError::Kind::notAFile);
    if (::geteuid() != 0) { // root reads anything
        // The file is created first and loses its read permission afterwards, which separates a
        // file that exists but can't be read from one that isn't there.
        QFile locked(home.path() + "/locked");
        ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
        locked.close();
        locked.setPermissions(QFile::WriteOwner);
        EXPECT_EQ(kindOf(locked.fileName()), ChecksumError::Kind::illegibleData);
    }
}

namespace {
// Reverses the token's encryption with OpenSSL directly, so the test does not rely on the code it
// checks. The pointers carry no lengths: the key must hold 32 bytes and the vector 16. A failed
// final step gives an empty array, which can't equal a date text.
QByteArray decrypt(const QByteArray& cipherText, const QByteArray& key, const QByteArray& iv)
{
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    // One spare block of 16 bytes, since OpenSSL asks for room for the input plus a block when
    // decrypting.
    QByteArray out(cipherText.size() + 16, '\0');
    int written = 0, last = 0;
    EVP_DecryptInit_ex(context, EVP_aes_256_cbc(), nullptr, reinterpret_cast<const unsigned char*>(key.data()),
                       reinterpret_cast<const unsigned char*>(iv.data()));
    EVP_DecryptUpdate(context, reinterpret_cast<unsigned char*>(out.data()), &written,
                      reinterpret_cast<const unsigned char*>(cipherText.data()), int(cipherText.size()));
    // The final step writes behind what the update already wrote and returns 1 only if the padding
    // is well formed. The text length is the sum of both counts, without the padding.
    const bool ok = EVP_DecryptFinal_ex(context, reinterpret_cast<unsigned char*>(out.data()) + written, &last) == 1;
    EVP_CIPHER_CTX_free(context);
    return ok ? out.left(written + last) : QByteArray();
}
} // namespace

// The key is 32 bytes, which selects AES-256, and the vector is one 16-byte block. Both are ASCII,
// so they survive being stored as text settings and turned back into bytes.
class TokenTest : public testsupport::TempHomeTest {
protected:
    const QByteArray key = "0123456789abcdef0123456789abcdef";
    const QByteArray iv = "fedcba9876543210";
};

TEST_F(TokenTest, DecryptsToTheClockTimeAndIsSafeInAQuery)
{
    using platform::settings::AppDefaults;
    namespace keys = platform::settings::keys;
    // A time zone far from UTC: the text must be the UTC time anyway.
    testsupport::ScopedTestClock clock(std::make_shared<testsupport::TestClock>(
        QDateTime(QDate(2025, 3, 14), QTime(7, 5, 9), QTimeZone::utc()), QTimeZone("Asia/Kolkata")));
    // This has to come before the two settings are written below, and it relies on the temporary
    // home holding neither of them.
    EXPECT_EQ(Crypto::token(), QString()); // no key configured: no token

    AppDefaults<QString>::setValueForKey(QString::fromLatin1(key), keys::webServiceCipherKey);
    AppDefaults<QString>::setValueForKey(QString::fromLatin1(iv), keys::webServiceCipherIV);
    // Search seconds for tokens whose base64 holds "+", "/" and "=" before encoding.
    bool sawEncodedCharacters = false;
    // Each pass moves the clock on, so the encrypted text and its base64 change. The passes cover
    // 07:05:09 to 07:05:48.
    for (int second = 0; second < 40; ++second) {
        const QString token = Crypto::token();
        // The test clock stands still between the two calls, so they can't fall into different
        // seconds; equality shows that nothing random enters the token.
        ASSERT_EQ(token, Crypto::token()) << "same second, same token";
        // A raw + in a query is commonly read as a space, so +, / and = must all appear in
        // percent-encoded form.
        for (const QChar c : token)
            ASSERT_TRUE(c.isLetterOrNumber() || c == u'%') << token.toStdString();
        const QByteArray base64 = QByteArray::fromPercentEncoding(token.toLatin1());
        // The = sign is left out because the padding puts one in each token; only + or / shows
        // that the search met a harder case.
        sawEncodedCharacters |= base64.contains('+') || base64.contains('/');
        // The date text has 19 characters, which CBC padding brings to 32 bytes; base64 turns
        // those into 44 characters, the last one an =.
        EXPECT_EQ(base64.size(), 44);
        EXPECT_EQ(decrypt(QByteArray::fromBase64(base64), key, iv), Crypto::dateText(clock->now()).toUtf8());
        clock->advance(1);
    }
    EXPECT_TRUE(sawEncodedCharacters);
    EXPECT_EQ(Crypto::dateText(QDateTime(QDate(2025, 3, 14), QTime(7, 5, 9), QTimeZone::utc())), "03-14-2025 07:05:09");
    // Kolkata is 5 hours 30 minutes ahead of UTC, so 07:05:09 there is 01:35:09 in the text.
    EXPECT_EQ(Crypto::dateText(QDateTime(QDate(2025, 3, 14), QTime(7, 5, 9), QTimeZone("Asia/Kolkata"))),
              "03-14-2025 01:35:09");
}

TEST_F(TokenTest, BadKeyOrVectorGivesNoToken)
{
    // This overload takes the time, key and vector as arguments, so the test stores no settings.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    EXPECT_FALSE(Crypto::token(now, "0123456789abcdef", iv).isEmpty()); // 16-byte keys are AES-128
    EXPECT_FALSE(Crypto::token(now, key.left(24), iv).isEmpty());
    // 31 bytes fit none of the AES key sizes of 16, 24 and 32. The key is refused with an empty
    // token, not cut or padded to a size that fits.
    EXPECT_EQ(Crypto::token(now, key.left(31), iv), QString());
    // CBC needs a vector of exactly one block, so 15 bytes are refused like none at all.
    EXPECT_EQ(Crypto::token(now, key, iv.left(15)), QString());
    EXPECT_EQ(Crypto::token(now, key, QByteArray()), QString());
}

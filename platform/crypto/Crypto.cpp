/*
 * Builds a request token by turning a moment into UTC text, encrypting it with AES-CBC, and
 * writing the cipher text as base64 and then percent-encoded. The parameterless token() only
 * gathers the settings and the time and passes them to the explicit one. Failure travels as an
 * empty value: encrypt returns an empty array, and token turns that into an empty string.
 */
#include "platform/crypto/Crypto.h"

#include "platform/settings/AppDefaults.h"
#include "platform/settings/SettingsKeys.h"
#include "platform/time/Clock.h"

#include <openssl/evp.h>

#include <memory>

namespace platform::crypto {

namespace {

// The key's length in bytes alone picks the AES variant; null for another length makes encrypt
// give up before OpenSSL reads the key.
const EVP_CIPHER* cbcCipherFor(qsizetype keyBytes)
{
    switch (keyBytes) {
    case 16: return EVP_aes_128_cbc();
    case 24: return EVP_aes_192_cbc();
    case 32: return EVP_aes_256_cbc();
    default: return nullptr;
    }
}

// An empty result can only mean failure, because the padding makes even an empty plain text into
// one block of 16 bytes.
QByteArray encrypt(const QByteArray& plain, const QByteArray& key, const QByteArray& iv)
{
    const EVP_CIPHER* cipher = cbcCipherFor(key.size());
    if (!cipher || iv.size() != EVP_CIPHER_iv_length(cipher))
        return {};
    const std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                                  &EVP_CIPHER_CTX_free);
    const auto* keyBytes = reinterpret_cast<const unsigned char*>(key.constData());
    const auto* ivBytes = reinterpret_cast<const unsigned char*>(iv.constData());
    if (!context || EVP_EncryptInit_ex(context.get(), cipher, nullptr, keyBytes, ivBytes) != 1)
        return {};
    // Padding adds 1 to 16 bytes, so one extra block is enough room. The 19 characters of a date
    // reserve 35 bytes, of which 32 are used.
    QByteArray out(plain.size() + EVP_CIPHER_block_size(cipher), Qt::Uninitialized);
    int written = 0;
    int finalWritten = 0;
    auto* outBytes = reinterpret_cast<unsigned char*>(out.data());
    // For 19 bytes, the update writes the first full block (16) and the final call writes the
    // remaining 3 with 13 bytes of padding, so it must start right after what the update wrote.
    if (EVP_EncryptUpdate(context.get(), outBytes, &written, reinterpret_cast<const unsigned char*>(plain.constData()),
                          int(plain.size())) != 1
        || EVP_EncryptFinal_ex(context.get(), outBytes + written, &finalWritten) != 1)
        return {};
    out.truncate(written + finalWritten);
    return out;
}

// Everything but ASCII letters and digits, as %XX.
QString percentEncodeNonAlphanumerics(const QByteArray& text)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    QString out;
    out.reserve(text.size() * 3);
    for (const char c : text) {
        // Without the unsigned cast, a byte from 0x80 up could be negative and index outside the
        // hex table. Base64 needs the escapes for three characters: '+' (0x2B) becomes %2B, '/'
        // %2F and '=' %3D.
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z')) {
            out += QLatin1Char(c);
        } else {
            out += u'%';
            out += QLatin1Char(hex[byte >> 4]);
            out += QLatin1Char(hex[byte & 0xF]);
        }
    }
    return out;
}

} // namespace

QString Crypto::dateText(const QDateTime& moment)
{
    // QDateTime::toString with a format is locale-independent (C locale, Gregorian).
    return moment.toUTC().toString(QStringLiteral("MM-dd-yyyy HH:mm:ss"));
}

QString Crypto::token(const QDateTime& now, const QByteArray& key, const QByteArray& iv)
{
    if (key.isEmpty() || iv.isEmpty())
        return {};
    const QByteArray cipherText = encrypt(dateText(now).toUtf8(), key, iv);
    if (cipherText.isEmpty())
        return {};
    // 32 bytes of cipher text are 44 base64 characters: no line break is ever due.
    return percentEncodeNonAlphanumerics(cipherText.toBase64());
}

QString Crypto::token()
{
    using settings::AppDefaults;
    const QString key = AppDefaults<QString>::valueForKey(settings::keys::webServiceCipherKey, {});
    const QString iv = AppDefaults<QString>::valueForKey(settings::keys::webServiceCipherIV, {});
    // The cipher's length checks count UTF-8 bytes, so a non-ASCII character in either setting
    // counts as more than one.
    return token(Clock::current()->now(), key.toUtf8(), iv.toUtf8());
}

} // namespace platform::crypto

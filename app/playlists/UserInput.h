#pragma once

#include "app/stb/STBPortal.h"
#include "app/xtream/XTCCredential.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QUrl>

#include <stdexcept>

// What the user typed into the add forms, as typed, and the validations that turn it into a
// source. Every failed check is the same error: the user is never told which step failed.
namespace UserInput {

// The one validation error, "Input is invalid".
class Error : public std::runtime_error {
public:
    enum class Kind { invalidUserInput };
    explicit Error(Kind kind = Kind::invalidUserInput);
    Kind kind() const { return kind_; }
    // The text for the current language (the English text is the key).
    QString localizedDescription() const;

private:
    Kind kind_;
};

// Which playlist form is open: by address or from picked files.
enum class SubscribeType { newPlaylistFromURL, newPlaylistFromFile };

struct M3UPlaylistRaw {
    QString title;
    QString urlString;

    struct ValidationResult {
        QString title; // trimmed, may be empty
        QUrl url;
        // Keys "title" and "url".
        QJsonObject toJson() const;
        static ValidationResult fromJson(const QJsonObject& object);
        bool operator==(const ValidationResult&) const = default;
    };
    // A title of at least one character as typed and a valid address. Throws Error.
    ValidationResult validate() const;
};

struct XTCPlaylistRaw {
    QString title;
    QString urlString;
    QString username;
    QString password;
    // Only the address can make an account invalid; user name and password go on as typed.
    // Throws Error.
    XTC::Credential validate() const;
};

struct STBPlaylistRaw {
    QString title;
    QString urlString;
    QString mac;
    // A MAC of at least two characters as typed, trimmed but never normalised, and a valid
    // address. Throws Error.
    STB::Portal validate() const;
};

// Whether the file chooser is up, and the files picked so far, in the order they were picked.
struct DocumentPicker {
    bool shouldShowDocumentPicker = false;
    QList<QUrl> pickedFileURLs;
};

// White space and line breaks at both ends removed: Unicode spaces, tab, U+000A to U+000D, U+0085.
QString trimmed(const QString& text);
// Characters as the user sees them (grapheme clusters).
int characterCount(const QString& text);
// The text unchanged when it holds "%" (taken as encoded already); otherwise every character
// outside the query-allowed set as %XX of its UTF-8 bytes, upper-case.
QString percentEncodedForQuery(const QString& text);
// The address rule of every form: trimmed, encoded for a query, parsed. Throws Error.
QUrl validatedAddress(const QString& urlString);

} // namespace UserInput

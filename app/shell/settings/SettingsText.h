#pragma once

#include <QString>

namespace shell {

// A text of the settings screens, looked up in the "Settings" context like any translated text.
// Two keys keep a historical misspelling ("Unkown", "Preffered language") so translations made
// for them still match; without a translation they read in correct English.
QString settingsText(const char* key);

} // namespace shell

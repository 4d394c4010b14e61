#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace testsupport {

// Points HOME and the XDG folders at a fresh temporary folder for the life of the object,
// so a test never touches the user's real data, then restores them.
class TempHome {
public:
    TempHome();
    ~TempHome();
    TempHome(const TempHome&) = delete;
    TempHome& operator=(const TempHome&) = delete;

    QString path() const { return dir_.path(); }
    QString dataHome() const;
    QString cacheHome() const;
    QString configHome() const;

private:
    QTemporaryDir dir_;
    struct Saved { QByteArray name; QByteArray value; bool wasSet; };
    std::vector<Saved> saved_;
};

// A GoogleTest fixture that gives each test its own TempHome.
class TempHomeTest : public ::testing::Test {
protected:
    TempHome home;
};

} // namespace testsupport

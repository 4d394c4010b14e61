#pragma once

#include "Orvane/engine/MPV.h"
#include "Orvane/engine/QVConfig.h"

#include "platform/storage/AppDataStorable.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <future>
#include <mutex>

namespace orvanetest {

// Runs the GUI event loop until `done` holds or the time runs out: long enough for a loaded
// machine running every test at once, as CI does.
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 15000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// The engine options of a headless test engine, before mpv_initialize.
inline std::vector<orvane::MPV::Option> headlessOptions()
{
    return {{"vo", "null"}, {"ao", "null"}, {"ytdl", "no"}, {"load-scripts", "no"}, {"config", "no"}};
}

// Captures the lines of the player module's log categories (debug included) while it lives.
class LogCapture {
public:
    LogCapture()
    {
        {
            std::lock_guard lock(guard());
            instance() = this;
        }
        QLoggingCategory::setFilterRules(QStringLiteral("corp.velquin.zuml.*.debug=true"));
        previous_ = qInstallMessageHandler(&LogCapture::handler);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(previous_);
        QLoggingCategory::setFilterRules(QString());
        // An engine thread may still be inside the handler: it finishes under the lock first.
        std::lock_guard lock(guard());
        instance() = nullptr;
    }
    QStringList lines() const
    {
        std::lock_guard lock(guard());
        return lines_;
    }
    bool contains(const QString& text) const
    {
        for (const QString& line : lines())
            if (line.contains(text))
                return true;
        return false;
    }
    void clear()
    {
        std::lock_guard lock(guard());
        lines_.clear();
    }

private:
    static LogCapture*& instance()
    {
        static LogCapture* current = nullptr;
        return current;
    }
    // Guards the current capture and its lines.
    static std::mutex& guard()
    {
        static std::mutex mutex;
        return mutex;
    }
    static void handler(QtMsgType, const QMessageLogContext& context, const QString& message)
    {
        if (!context.category || !QByteArray(context.category).startsWith("corp.velquin.zuml"))
            return;
        std::lock_guard lock(guard());
        if (auto* self = instance())
            self->lines_ << message;
    }
    QStringList lines_;
    QtMessageHandler previous_ = nullptr;
};

// Installs the standard storage area (under the test's temporary XDG home) for the player.
class ScopedPlayerStorage {
public:
    ScopedPlayerStorage() { orvane::QVConfig::setStorage(&area_); }
    ~ScopedPlayerStorage() { orvane::QVConfig::setStorage(nullptr); }
    const platform::storage::AppData& area() const { return area_; }

private:
    platform::storage::AppData area_;
};

} // namespace orvanetest

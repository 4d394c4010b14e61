#pragma once

#include "platform/ui/core/ViewController.h"
#include "platform/ui/theme/Animation.h"

#include <QApplication>
#include <QColor>
#include <QPainter>
#include <QWidget>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>

namespace uitest {

// A controller that writes its life cycle into a shared log as "name:event".
class LoggingController : public ui::ViewController {
public:
    LoggingController(QString name, QStringList* log) : name_(std::move(name)), log_(log) { setTitle(name_); }

protected:
    void viewDidLoad() override { log_->append(name_ + ":load"); }
    void viewWillAppear(bool) override { log_->append(name_ + ":willAppear"); }
    void viewDidAppear(bool) override { log_->append(name_ + ":didAppear"); }
    void viewWillDisappear(bool) override { log_->append(name_ + ":willDisappear"); }
    void viewDidDisappear(bool) override { log_->append(name_ + ":didDisappear"); }

private:
    QString name_;
    QStringList* log_;
};

// A widget of one colour, so a test can tell from the pixels where it was drawn.
class SolidWidget : public QWidget {
public:
    SolidWidget(QColor colour, QWidget* parent = nullptr) : QWidget(parent), colour_(colour) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), colour_); }

private:
    QColor colour_;
};

// What `over` drawn at `opacity` on `under` gives.
inline QColor blended(QColor over, QColor under, qreal opacity)
{
    auto mix = [&](int a, int b) { return int(std::lround(a * opacity + b * (1 - opacity))); };
    return QColor(mix(over.red(), under.red()), mix(over.green(), under.green()), mix(over.blue(), under.blue()));
}

inline void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

// Kit tests run without animations, so every transition ends within the call.
class KitTest : public ::testing::Test {
protected:
    ui::AnimationsDisabled noAnimations;
};

} // namespace uitest

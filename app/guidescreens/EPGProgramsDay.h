#pragma once

#include "app/guide/records/EPGProgram.h"

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

// One section of the programme list: the programmes whose start falls on one local day.
struct EPGProgramsDay {
    QDateTime start;                   // the start of its first programme, not midnight
    std::vector<EPG::Program> programs; // by start
    QString formatted;                 // the abbreviated date: the section's key and identity

    // Sorts by start (stable: equal starts keep the database's order) and groups consecutive
    // programmes whose abbreviated start date is the same. A programme that runs past midnight
    // belongs to the day it starts.
    static std::vector<EPGProgramsDay> group(std::vector<EPG::Program> programs);

    // The first programme, in list order, with start <= now < stop.
    static std::optional<EPG::Program> firstPlaying(const std::vector<EPGProgramsDay>& days, const QDateTime& now);
};

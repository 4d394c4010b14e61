#pragma once

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <optional>

// Runs one save of a source sheet and hands its outcome back on the GUI thread: whether the
// playlist's row was there to take it, or the description of why it failed. Nothing is handed
// back once `owner` is gone.
void runSheetSave(QObject* owner, std::function<QCoro::Task<bool>()> save,
                  std::function<void(bool stored, const std::optional<QString>& failure)> done);

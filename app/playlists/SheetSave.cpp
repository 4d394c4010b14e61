/*
 * Wraps a sheet's save in a coroutine run through ErrorHandle, turning its result or exception
 * into the two arguments of `done`. The owner is watched through a QPointer, and the save itself
 * goes on even if the owner disappears.
 */
#include "app/playlists/SheetSave.h"

#include "platform/errors/ErrorHandle.h"

#include <QPointer>

void runSheetSave(QObject* owner, std::function<QCoro::Task<bool>()> save,
                  std::function<void(bool stored, const std::optional<QString>& failure)> done)
{
    QPointer<QObject> guard(owner);
    platform::ErrorHandle::perform(std::nullopt, platform::ErrorPolicy::alert(),
                                   std::function<QCoro::Task<>()>([guard, save, done]() -> QCoro::Task<> {
                                       std::optional<QString> failure;
                                       bool stored = false;
                                       try {
                                           QCoro::Task<bool> saving = save();
                                           stored = co_await saving;
                                       } catch (...) {
                                           failure = platform::ErrorHandle::describe(std::current_exception());
                                       }
                                       // Called outside the try block, so an exception thrown by
                                       // `done` is not mistaken for a failed save. After an
                                       // exception from the save, `stored` is still false and
                                       // `failure` holds the text.
                                       if (guard && done)
                                           done(stored, failure);
                                   }),
                                   {});
}

/*
 * Starts single channel edits whose result the caller never sees. The public functions only name
 * the manager method to run; perform wraps it in a task and gives that to ErrorHandle with the
 * text for a failure.
 */
#include "app/browser/ChannelEdits.h"

#include "app/storage/manager/M3UManager.h"

#include "platform/errors/ErrorHandle.h"
#include "platform/text/SharedText.h"

namespace ChannelEdits {

namespace {
using Edit = QCoro::Task<M3U::Channel> (M3U::Manager::*)(M3U::Channel);

void perform(M3U::Manager* manager, const M3U::Channel& channel, Edit edit)
{
    if (!manager)
        return;
    // The channel is captured by copy, as the caller's reference may be gone when the task runs.
    // The manager is captured as a bare pointer and has to outlive the edit.
    platform::ErrorHandle::perform(platform::text::SharedText::unknownError(), platform::ErrorPolicy::alert(),
                                   std::function<QCoro::Task<>()>([manager, channel, edit]() -> QCoro::Task<> {
                                       QCoro::Task<M3U::Channel> write = (manager->*edit)(channel);
                                       co_await write;
                                   }));
}
} // namespace

void removeFromRecents(M3U::Manager* manager, const M3U::Channel& channel)
{
    perform(manager, channel, &M3U::Manager::removeFromRecents);
}

void unfavorite(M3U::Manager* manager, const M3U::Channel& channel)
{
    perform(manager, channel, &M3U::Manager::unfavorite);
}

} // namespace ChannelEdits

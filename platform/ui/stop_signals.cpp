#include "platform/ui/stop_signals.h"

#include <QSocketNotifier>
#include <QTimer>

#include <utility>

StopSignals::StopSignals(std::function<void(int)> on_signal) : on_signal_(std::move(on_signal))
{
    const auto deliver = [this] {
        for (int signal : reader_.take())
            on_signal_(signal);
    };
#ifdef _WIN32
    // The console's events are queued by the system's handler thread, with nothing to wait on:
    // looked at between the loop's events. A request that came before is delivered at once.
    auto timer = std::make_unique<QTimer>();
    timer->setInterval(50);
    QObject::connect(timer.get(), &QTimer::timeout, timer.get(), deliver);
    timer->start();
    QTimer::singleShot(0, timer.get(), deliver);
    watcher_ = std::move(timer);
#else
    auto notifier = std::make_unique<QSocketNotifier>(reader_.fd(), QSocketNotifier::Read);
    QObject::connect(notifier.get(), &QSocketNotifier::activated, notifier.get(), deliver);
    watcher_ = std::move(notifier);
#endif
}

StopSignals::~StopSignals() = default;

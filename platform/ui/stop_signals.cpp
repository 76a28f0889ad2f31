#include "platform/ui/stop_signals.h"

#include <QSocketNotifier>

#include <utility>

StopSignals::StopSignals(std::function<void(int)> on_signal) : on_signal_(std::move(on_signal))
{
    notifier_ = std::make_unique<QSocketNotifier>(reader_.fd(), QSocketNotifier::Read);
    QObject::connect(notifier_.get(), &QSocketNotifier::activated, notifier_.get(), [this] {
        for (int signal : reader_.take())
            on_signal_(signal);
    });
}

StopSignals::~StopSignals() = default;

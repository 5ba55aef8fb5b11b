// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QObject>
#include <memory>

class QSocketNotifier;

// Turns SIGTERM, SIGINT and SIGHUP (log-out, Ctrl+C in a terminal) into a normal
// quit of the event loop, so the app ends the way its Quit item ends it.
class QuitOnSignals : public QObject {
    Q_OBJECT
public:
    QuitOnSignals();
    ~QuitOnSignals() override;

private:
    std::unique_ptr<QSocketNotifier> notifier;
};

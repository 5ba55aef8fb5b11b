// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <chrono>

// Hands one command to the running instance over its private socket. Plain system calls,
// no event loop: it runs before the application object exists, and without a display.
namespace InstanceClient {

enum class Outcome {
    Delivered,  // the instance took the command (for "quit": and has ended)
    NoInstance, // nothing listens: no socket, or a stale one
    Refused,    // the socket or its directory is not this user's own; not talked to
    NoAnswer    // something listens but did not answer in time, or answered nonsense
};

struct Result {
    Outcome outcome;
    QString detail; // why, for Refused and NoAnswer
};

Result send(const QString& socketPath, const QString& word,
            std::chrono::milliseconds timeout = std::chrono::seconds(5));

// A launch that found the instance still starting: the socket appears once it has
// taken the single slot and is ready, so try until then.
Result sendWhenReady(const QString& socketPath, const QString& word,
                     std::chrono::milliseconds patience = std::chrono::seconds(10));

} // namespace InstanceClient

// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <QString>
#include <sys/types.h>

namespace platform::x11 {

// One way of holding the single per-user slot, held until the holder is destroyed or
// its process ends, however it ends.
class InstanceSlot {
public:
    // What one try to take the slot came to.
    struct Attempt {
        enum class Outcome {
            Taken,    // this process holds the slot now
            Busy,     // another process of this user holds it
            Unusable, // this way cannot tell: problem says why
        };
        Outcome outcome = Outcome::Unusable;
        pid_t holder = 0; // Busy: the holder's process id, 0 when it is not known yet
        QString problem;

        static Attempt taken() { return {Outcome::Taken, 0, {}}; }
        static Attempt busy(pid_t holder) { return {Outcome::Busy, holder, {}}; }
        static Attempt unusable(QString problem) {
            return {Outcome::Unusable, 0, std::move(problem)};
        }
    };

    virtual ~InstanceSlot() = default;
    // Tries once, without blocking for long; again after a failure is fine.
    virtual Attempt take() = 0;
};

} // namespace platform::x11

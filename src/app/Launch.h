// SPDX-License-Identifier: Apache-2.0
#pragma once

#include "app/CommandLine.h"

#include <optional>

// What a launch does before and instead of becoming the running instance.
namespace Launch {

// Answers what needs no application object: help, version, wrong arguments, and a
// command that the running instance takes. Returns the exit status, or nothing when this
// process is to start Lettrix (and then carry out the request itself).
std::optional<int> answerAlone(const CommandLine::Request& request);

// Another launch holds the single slot but was not listening yet when this one looked:
// hand it the command once it is. Returns the exit status.
int handToStartingInstance(const CommandLine::Request& request);

} // namespace Launch

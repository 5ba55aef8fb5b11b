// SPDX-License-Identifier: Apache-2.0
#pragma once

#include <memory>

class QApplication;

// The application object, or one line saying that no display could be reached and exit
// status 1: Qt itself gives up on a missing display with an abort and a core file.
namespace DisplayCheck {

std::unique_ptr<QApplication> openApplication(int& argc, char** argv);

} // namespace DisplayCheck

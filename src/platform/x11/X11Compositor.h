// SPDX-License-Identifier: Apache-2.0
#pragma once

namespace platform::x11 {

// Whether a compositing manager runs on the display. Only then do translucent
// pixels and window opacity blend with what lies beneath; without one a window
// has to look right fully opaque. Answers false when there is no X display
// (for example on Qt's offscreen platform). Asks the server each time, so a
// compositor started or stopped while the application runs is noticed.
bool compositorRunning();

} // namespace platform::x11

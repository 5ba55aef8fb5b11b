// SPDX-License-Identifier: Apache-2.0
#pragma once

// Log lines that drivers of a running Lettrix wait for from outside the process: the
// end-to-end tests, the relaunch test and the road bench read them from its log
// channels. They are a contract. The code that writes a line and the drivers that
// wait for it both take its text from here, so that neither can change it alone.
// Each text starts its line; some lines carry more after it (the shortcut, a size).
// Two shell scripts cannot include this file and spell their line out:
// tests/install/installed-app.sh (WarmUpDone) and scripts/readme-shots
// (RegisteredShortcut).
namespace LogContract {

// lettrix.app
inline constexpr char AnotherInstanceRuns[] = "another instance already running";
inline constexpr char PermissionDenied[] = "screen recording permission: DENIED";
inline constexpr char PermissionGranted[] = "screen recording permission: GRANTED";
inline constexpr char CaptureBegins[] = "capture: begin";
inline constexpr char SelectionCancelled[] = "capture: selection cancelled";
inline constexpr char SelectionTooSmall[] = "capture: selection too small";
// The pointer rests while dragging and its rectangle is read ahead, followed by it; the
// release's rectangle is that one, and its reading goes on.
inline constexpr char ReadingAhead[] = "capture: reading ahead";
inline constexpr char ReadingAheadTaken[] = "capture: the reading begun at rest goes on";
inline constexpr char ShuttingDown[] = "shutting down";

// lettrix.hotkey, each followed by the shortcut as shown to the user
inline constexpr char InstallingShortcut[] = "installing shortcut";
inline constexpr char RegisteredShortcut[] = "registered shortcut";
inline constexpr char ShortcutRefused[] = "could not register";
inline constexpr char ShortcutPressed[] = "pressed";

// lettrix.ocr, followed by the time it took
inline constexpr char WarmUpDone[] = "warm-up done";

// lettrix.selection: an overlay's first paint, once per overlay window; the button's
// release that ends a drag, followed by the rectangle
inline constexpr char OverlayPainted[] = "overlay painted";
inline constexpr char SelectionReleased[] = "release: committing";

// lettrix.banner
inline constexpr char BannerShown[] = "show";
inline constexpr char BannerPresented[] = "present";
// How a fade-out ends: the window goes, or a newer banner keeps it.
inline constexpr char BannerFadedOut[] = "faded out";
inline constexpr char BannerHidden[] = "faded out: hidden";
inline constexpr char BannerKept[] = "faded out: kept for a newer banner";

} // namespace LogContract

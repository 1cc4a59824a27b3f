#pragma once

namespace calvora::console {

// Keeps the console tools' standard error for what the user must read: drops the
// messages Qt prints about the session it runs in (no XDG_RUNTIME_DIR, what the
// offscreen platform does not support), which say nothing about the tool's work.
// Every other message goes on as before.
void QuietQtPlatformNoise();

}  // namespace calvora::console

// The child lock of the desktop: on with `--kiosk` or the corner's "kiosk" choice. While
// it is on, the ways out of the app (the window's close button, the window manager's
// Alt+F4, the exit dialog's "Yes", which Escape on the menu opens) end the app only
// after the grown-ups' check (ParentalGate.h); the shell keeps the window fullscreen.
// Main thread only.
#pragma once

class ChildLock {
public:
    // The command line's `--kiosk` (kept for the process's life).
    static void setForced(bool on);
    // The lock is on: forced, or the corner's choice (read at each use).
    static bool isOn();
    // A way out was taken: unlocked, the app ends now (true); locked, the gate comes up
    // over the running scene and the app ends once it is passed (false).
    static bool leave();
};

#pragma once

// Console events: Ctrl-C (SIGINT), break (SIGQUIT), the console closing
// (SIGHUP) and the system shutting the program down (SIGTERM). The installed
// handler runs on a thread of its own, where it may take locks and print.
//
// The first event goes to the handler alone. A later event goes to the handler
// too and then gives the program a grace period to end by itself; a program
// that is still running when the period is over is ended by the signal, so
// that one stuck in some wait can always be ended.

namespace platform {

enum ConsoleEvent {
    kCtrlCEvent = 0,
    kBreakEvent = 1,
    kCloseEvent = 2,
    kLogoffEvent = 5,
    kShutdownEvent = 6,
};

// Returns true when the event was handled; false lets the signal take its
// usual effect.
using ConsoleHandler = bool (*)(int event);

// A signal that repeats the last one within this time is the same event (a
// key press can reach the program both directly and through its process
// group) and is not handled again.
constexpr int kSameEventMilliseconds = 250;

// Grace period after a repeated event.
constexpr int kForcedEndMilliseconds = 10000;

// Holds the console events back in the calling thread until a handler is
// installed: an event that comes before is kept pending and handled then. The
// program calls it as it starts, before any file exists, so that an event at
// any moment ends the run in order. Events that come after the handler is
// removed stay held back.
void holdConsoleEvents();

// Installs handler in place of the signals' usual effect. Call it before the
// program starts threads of its own: they inherit the blocked signals.
void installConsoleHandler(ConsoleHandler handler);

// Removes the handler; returns once no call of it is running any more.
void removeConsoleHandler();

} // namespace platform

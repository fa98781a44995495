#pragma once

// The process-wide stop event. It is raised when the run is to end (a console
// event, the end of the clock loop, a failed worker) and wakes every wait of
// the platform layer that could otherwise hold a thread: waiting reads of
// devices and FIFOs, waits for a FIFO peer and timed pauses. Once raised it
// stays raised until it is cleared for a new run.

namespace platform {

// Clears the event (done when a run's flag is set up).
void clearStop();

// Raises the event; safe from any thread.
void raiseStop();

bool stopRaised();

// Waits up to milliseconds (negative: without limit) for the event. Returns
// true when it is raised.
bool waitForStop(int milliseconds);

// A descriptor that polls readable while the event is raised.
int stopDescriptor();

// The interrupt: a console event asking the run to end, raised before its
// notice is written and the stop raised. The standard output's waits end only
// at it: a run that ends by itself still waits for a slow reader of its
// output, while a console event ends every wait, even on an output whose
// reader never reads again.
void raiseInterrupt();
bool interruptRaised();
int interruptDescriptor();

} // namespace platform

#pragma once

// A system box waits for its answer in a helper process of its own (the X11
// box of the windowing library runs in a forked child, and the thread that
// shows it waits for that child): a termination signal (SIGTERM, SIGINT)
// would otherwise wait with it until somebody answers the box, however long
// that takes. While a guard lives on the thread that shows the box, a
// termination signal ends the box's helper at once, so the box returns
// unanswered, and then takes its usual course: the handler that was in place
// runs (the windowing library's, which turns the signal into the quit event
// the program ends its run on), or, where the signal's action was the
// system's default, the signal is delivered again once the last guard goes,
// and ends the process as it would have. A helper also ends with the thread
// that started it, so no box outlives the program that showed it.
namespace Lumo::Platform {

class BoxTerminationGuard {
public:
    BoxTerminationGuard();
    ~BoxTerminationGuard();
    BoxTerminationGuard(const BoxTerminationGuard&) = delete;
    BoxTerminationGuard& operator=(const BoxTerminationGuard&) = delete;

    // Whether a termination signal came while a box waited (this one or an
    // earlier one): the run is ending, so no box waits for an answer again.
    static bool TerminationCame();

    // How many boxes may wait at once, each on a thread of its own; a box
    // beyond them waits unguarded.
    static constexpr int kMaxBoxes = 4;

private:
    // The box's slot among the guarded ones; -1 when this guard guards
    // nothing (another guard of the thread already does).
    int mSlot = -1;
};

}  // namespace Lumo::Platform

#include "platform/dialogs/BoxTermination.h"

#include <pthread.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <mutex>
#include <new>

namespace Lumo::Platform {

namespace {

constexpr int kTerminationSignals[] = {SIGTERM, SIGINT};
constexpr int kTerminationSignalCount =
    sizeof(kTerminationSignals) / sizeof(kTerminationSignals[0]);

// Shared with the helpers the box threads fork (the page is mapped shared, so
// it stays one page across fork): a helper leaves its process id in its
// box's slot, and sees whether a termination came before it could.
struct SharedState {
    std::atomic<int> terminated;
    std::atomic<pid_t> helpers[BoxTerminationGuard::kMaxBoxes];
};
static_assert(std::atomic<int>::is_always_lock_free && std::atomic<pid_t>::is_always_lock_free,
              "the helpers and the signal handler share these without locks");

SharedState* gShared = nullptr;
// The process that arms the guards; a helper whose parent has changed was
// orphaned before it could ask to die with it.
pid_t gBoxProcess = 0;

// Arming and disarming, on the threads that show boxes.
std::mutex gArmingLock;
int gGuards = 0;
bool gSlotTaken[BoxTerminationGuard::kMaxBoxes] = {};
struct sigaction gPreviousTerminationActions[kTerminationSignalCount];
bool gTerminationHandlerInstalled[kTerminationSignalCount] = {};
// A signal whose action was the system's default, to be delivered again when
// the last guard goes (0 while none came).
std::atomic<int> gDeliverAtEnd{0};

// The slot of the box this thread shows (-1 while it shows none). The helper
// a box forks is a copy of this thread and finds its slot here.
thread_local int tBoxSlot = -1;

int IndexOf(int signalNumber) {
    for (int i = 0; i < kTerminationSignalCount; ++i) {
        if (kTerminationSignals[i] == signalNumber) {
            return i;
        }
    }
    return -1;
}

// Runs on any thread; only async-signal-safe calls.
void OnTerminationSignal(int signalNumber, siginfo_t* info, void* context) {
    const int savedErrno = errno;
    SharedState* shared = gShared;
    if (shared != nullptr) {
        shared->terminated.store(1);
        for (std::atomic<pid_t>& helper : shared->helpers) {
            const pid_t process = helper.load();
            if (process > 0) {
                kill(process, SIGKILL);
            }
        }
    }
    const int index = IndexOf(signalNumber);
    if (index >= 0) {
        const struct sigaction& previous = gPreviousTerminationActions[index];
        if ((previous.sa_flags & SA_SIGINFO) != 0) {
            previous.sa_sigaction(signalNumber, info, context);
        } else if (previous.sa_handler == SIG_DFL) {
            int none = 0;
            gDeliverAtEnd.compare_exchange_strong(none, signalNumber);
        } else if (previous.sa_handler != SIG_IGN) {
            previous.sa_handler(signalNumber);
        }
    }
    errno = savedErrno;
}

// In every child forked while this process lives, before fork returns there;
// only async-signal-safe calls. A child forked by a thread that shows a box
// is the box's helper.
void OnForkInChild() {
    const int slot = tBoxSlot;
    tBoxSlot = -1;
    if (slot < 0 || gShared == nullptr) {
        // Any other child is a process of its own: the boxes it shows are
        // guarded by a page of its own.
        gShared = nullptr;
        return;
    }
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != gBoxProcess) {
        _exit(1);
    }
    gShared->helpers[slot].store(getpid());
    if (gShared->terminated.load() != 0) {
        _exit(1);
    }
}

bool MapSharedState() {
    if (gShared != nullptr) {
        return true;
    }
    void* page = mmap(nullptr, sizeof(SharedState), PROT_READ | PROT_WRITE,
                      MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (page == MAP_FAILED) {
        return false;
    }
    gShared = new (page) SharedState();
    gBoxProcess = getpid();
    pthread_atfork(nullptr, nullptr, OnForkInChild);
    return true;
}

void InstallHandlers() {
    for (int i = 0; i < kTerminationSignalCount; ++i) {
        struct sigaction current;
        sigaction(kTerminationSignals[i], nullptr, &current);
        // An ignored signal stays ignored, and leaves the box be.
        gTerminationHandlerInstalled[i] =
            current.sa_handler != SIG_IGN || (current.sa_flags & SA_SIGINFO) != 0;
        if (!gTerminationHandlerInstalled[i]) {
            continue;
        }
        gPreviousTerminationActions[i] = current;
        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_sigaction = OnTerminationSignal;
        action.sa_flags = SA_SIGINFO | SA_RESTART;
        sigemptyset(&action.sa_mask);
        sigaction(kTerminationSignals[i], &action, nullptr);
    }
}

void RestoreHandlers() {
    for (int i = 0; i < kTerminationSignalCount; ++i) {
        if (gTerminationHandlerInstalled[i]) {
            sigaction(kTerminationSignals[i], &gPreviousTerminationActions[i], nullptr);
            gTerminationHandlerInstalled[i] = false;
        }
    }
}

// Delivers a signal whose action is the default again: the process ends.
void DeliverAgain(int signalNumber) {
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signalNumber);
    pthread_sigmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signalNumber);
}

}  // namespace

BoxTerminationGuard::BoxTerminationGuard() {
    std::lock_guard<std::mutex> lock(gArmingLock);
    if (tBoxSlot >= 0 || !MapSharedState()) {
        return;
    }
    for (int slot = 0; slot < kMaxBoxes; ++slot) {
        if (!gSlotTaken[slot]) {
            gSlotTaken[slot] = true;
            gShared->helpers[slot].store(0);
            mSlot = slot;
            tBoxSlot = slot;
            break;
        }
    }
    if (mSlot >= 0 && gGuards++ == 0) {
        InstallHandlers();
    }
}

BoxTerminationGuard::~BoxTerminationGuard() {
    if (mSlot < 0) {
        return;
    }
    std::lock_guard<std::mutex> lock(gArmingLock);
    // The helper has been waited for: its id may be given to another process.
    gShared->helpers[mSlot].store(0);
    gSlotTaken[mSlot] = false;
    tBoxSlot = -1;
    if (--gGuards == 0) {
        RestoreHandlers();
        const int signalNumber = gDeliverAtEnd.exchange(0);
        if (signalNumber != 0) {
            DeliverAgain(signalNumber);
        }
    }
}

bool BoxTerminationGuard::TerminationCame() {
    return gShared != nullptr && gShared->terminated.load() != 0;
}

}  // namespace Lumo::Platform

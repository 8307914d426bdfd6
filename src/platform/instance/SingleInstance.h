#pragma once

#include <string>

// One running copy per user: the first start holds a lock file and listens on
// a local socket; a later start finds the lock taken, sends the one fixed
// wake-up message to that socket and leaves. Both live in a folder of the
// user's runtime directory ($XDG_RUNTIME_DIR) that only the user can enter.
namespace Lumo::Platform {

class SingleInstance {
public:
    enum class Claim { First, AlreadyRunning, Failed };

    // The name (the product name) names the folder; characters other than
    // letters, digits, '.', '-' and '_' become '_'.
    explicit SingleInstance(const std::string& name);
    ~SingleInstance();
    SingleInstance(const SingleInstance&) = delete;
    SingleInstance& operator=(const SingleInstance&) = delete;

    // Takes the lock. First: this process is the running copy and now
    // listens for wake-ups. AlreadyRunning: another copy holds the lock.
    // Failed: no safe folder or no lock; the caller runs on without the check.
    Claim Acquire();

    // Wakes the running copy; true when the message was delivered. Waits a
    // little for a copy that holds the lock but is not listening yet.
    bool SignalRunning();

    // The running copy: true when at least one wake-up arrived since the last
    // call. Only connections from this user carrying exactly the wake-up
    // message count; anything else is closed and ignored.
    bool PollWakeUp();

    // The folder holding the lock file and the socket ("" until found).
    const std::string& Folder() const { return mFolder; }

    static const char kWakeUpMessage[];

private:
    bool PrepareFolder();
    bool ReadWakeUp(int connection);

    std::string mName;
    std::string mFolder;
    int mLockFile = -1;
    int mListener = -1;
};

}  // namespace Lumo::Platform

#pragma once

#include <sys/inotify.h>
#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <map>
#include <string>
#include <utility>

namespace WorldTest {

// Counts the opens of the files in the folders it watches while it lives, as
// the kernel reports them: every open of the file, whatever name a data file
// spelled it by and whichever reader opened it (an open in a child process
// counts too). Folders are given relative to the working folder or whole.
class FileOpens {
public:
    explicit FileOpens(std::initializer_list<std::string> folders)
        : mFd(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        for (const std::string& folder : folders) {
            const int watch = mFd >= 0 ? inotify_add_watch(mFd, folder.c_str(), IN_OPEN) : -1;
            mFolders[watch] = std::filesystem::path(folder).lexically_normal().string();
        }
    }
    ~FileOpens() {
        if (mFd >= 0) {
            close(mFd);
        }
    }
    FileOpens(const FileOpens&) = delete;
    FileOpens& operator=(const FileOpens&) = delete;

    // Whether every folder is watched and no report was lost.
    bool Ok() {
        Drain();
        return mFd >= 0 && mFolders.count(-1) == 0 && !mOverflowed;
    }
    // The opens of the file, "folder/name" as the folder was given, since
    // the watch began or the last Clear.
    int Of(const std::string& file) {
        Drain();
        const auto found = mOpens.find(std::filesystem::path(file).lexically_normal().string());
        return found != mOpens.end() ? found->second : 0;
    }
    void Clear() {
        Drain();
        mOpens.clear();
    }

private:
    void Drain() {
        alignas(inotify_event) char buffer[64 * 1024];
        ssize_t got;
        while (mFd >= 0 && (got = read(mFd, buffer, sizeof buffer)) > 0) {
            for (size_t at = 0; at < static_cast<size_t>(got);) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                at += sizeof(inotify_event) + event->len;
                if ((event->mask & IN_Q_OVERFLOW) != 0) {
                    mOverflowed = true;
                } else if ((event->mask & IN_ISDIR) == 0 && event->len > 0) {
                    ++mOpens[(std::filesystem::path(mFolders[event->wd]) / event->name).string()];
                }
            }
        }
    }

    int mFd;
    std::map<int, std::string> mFolders;
    std::map<std::string, int> mOpens;
    bool mOverflowed = false;
};

}  // namespace WorldTest

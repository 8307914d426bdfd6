#include "app/ReportHost.h"

#include <mutex>

#include "app/CrashHandler.h"
#include "app/LumoAppBase.h"
#include "platform/settings/SettingsStore.h"

namespace Lumo {

namespace {

std::mutex gHostLock;
std::string gHost;

}  // namespace

void SetReportHost(const std::string& host) {
    std::lock_guard<std::mutex> lock(gHostLock);
    gHost = host;
}

std::string GetReportHost() {
    {
        std::lock_guard<std::mutex> lock(gHostLock);
        if (!gHost.empty()) {
            return gHost;
        }
    }
    // Read from the store itself, not through the application's settings
    // access: this read must not become part of a demo's record stream.
    LumoAppBase* app = CrashHandler::RegisteredApplication();
    std::string host;
    if (app != nullptr && !app->mRegKey.empty()) {
        Platform::SettingsStore::ForCurrentUser().ReadString(app->mRegKey, "ReportHost", host);
    }
    return host;
}

}  // namespace Lumo

#pragma once

#include <string>

namespace Lumo {

// The crash-report server: a host name, optionally followed by ":" and a port
// ("reports.example.org:8080"). A process-wide setting, empty unless set;
// while it is empty no upload is offered. SetReportHost sets it for this run
// (an empty text falls back to the stored setting); otherwise the settings
// value "ReportHost" of the registered application's key names it.
void SetReportHost(const std::string& host);
std::string GetReportHost();

}  // namespace Lumo

// Test-only failure injection for the platform's functions: "fail the nth call of F".
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "platform_test.h"

namespace {
struct Fault {
    int countdown = 0;  // calls left before the failing one; 0 = disarmed
};
std::mutex& FaultMutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, Fault>& Faults() {
    static std::map<std::string, Fault> f;
    return f;
}
}  // namespace

extern "C" {

void PlatformTestFailNth(const char* function, int n) {
    if (function == nullptr) return;
    std::lock_guard<std::mutex> lock(FaultMutex());
    Faults()[function].countdown = n > 0 ? n : 0;
}

void PlatformTestResetFaults(void) {
    std::lock_guard<std::mutex> lock(FaultMutex());
    Faults().clear();
}

BOOL PlatformTestShouldFail(const char* function) {
    std::lock_guard<std::mutex> lock(FaultMutex());
    auto& faults = Faults();
    if (faults.empty()) return FALSE;
    auto it = faults.find(function);
    if (it == faults.end() || it->second.countdown == 0) return FALSE;
    if (--it->second.countdown == 0) {
        faults.erase(it);
        return TRUE;
    }
    return FALSE;
}

}  // extern "C"

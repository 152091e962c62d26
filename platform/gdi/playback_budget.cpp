/*
 * Meters the bytes and work a playback uses on the current thread. The outermost PlaybackBudget
 * resets the thread's counters and derives both limits; ReserveBytes and ChargeWork then add to
 * running totals through Charge, while FitsBytes tests a temporary buffer against the byte limit.
 * They share one spent flag, so passing either limit makes them refuse until the next outermost
 * scope resets it.
 */
#include "playback_budget.h"

#include <cmath>
#include <cstdlib>

#include "input_limits.h"

namespace gdi {
namespace {

struct ThreadBudget {
    int depth = 0;
    BudgetCounters counters;
};

ThreadBudget& ThisThread() noexcept {
    thread_local ThreadBudget budget;
    return budget;
}

uint64_t Scaled(double base, double scale) noexcept {
    const double v = base * scale;
    // The negated test also sends NaN to 0.
    if (!(v > 0)) return 0;
    // Converting a double of 2^64 (about 1.845e19) or more to uint64_t is undefined, so large
    // products saturate just below that.
    if (v >= 1.8e19) return UINT64_MAX;
    return static_cast<uint64_t>(v);
}

// Takes the thread's budget from its caller, which has read the limit from it: each lookup
// of a thread-local in a shared library is a call, and work is charged per row of a fill.
bool Charge(ThreadBudget& b, uint64_t BudgetCounters::*counter, uint64_t limit, uint64_t amount) noexcept {
    if (b.depth == 0) return true;
    BudgetCounters& c = b.counters;
    if (c.spent) return false;
    // Saturates because a wrapped total would fall back under the limit. A refused amount still
    // counts: at 90 of 100, charging 20 leaves 110 and sets spent.
    c.*counter = amount > UINT64_MAX - c.*counter ? UINT64_MAX : c.*counter + amount;
    if (c.*counter > limit) c.spent = true;
    return !c.spent;
}

}  // namespace

double BudgetScale() noexcept {
    const char* text = std::getenv("METAFILTER_BUDGET");
    if (text == nullptr || *text == '\0') return 1.0;
    char* end = nullptr;
    const double v = std::strtod(text, &end);
    // The whole text must be one finite positive number; "2x", "0" and "inf" give 1.
    if (end == text || *end != '\0' || !(v > 0) || !std::isfinite(v)) return 1.0;
    return v;
}

PlaybackBudget::PlaybackBudget(uint64_t rasterPixels, uint64_t fileBytes) noexcept {
    ThreadBudget& b = ThisThread();
    outermost_ = b.depth == 0;
    ++b.depth;
    // A nested scope keeps the outer counters and limits, ignoring its own sizes.
    if (!outermost_) return;
    using namespace mf_limits;
    const double scale = BudgetScale();
    const double pixels = static_cast<double>(rasterPixels);
    const double file = static_cast<double>(fileBytes);
    b.counters = BudgetCounters{};
    b.counters.bytesLimit = Scaled(static_cast<double>(kBudgetFixedBytes) +
                                       static_cast<double>(kBudgetBytesPerFileByte) * file,
                                   scale);
    b.counters.workLimit = Scaled(static_cast<double>(kBudgetFixedWork) +
                                      static_cast<double>(kBudgetWorkPerRasterPixel) * pixels +
                                      static_cast<double>(kBudgetWorkPerFileByte) * file,
                                  scale);
}

// The counters outlive the scope, so CurrentBudget can still report them.
PlaybackBudget::~PlaybackBudget() { --ThisThread().depth; }

bool ReserveBytes(uint64_t bytes) noexcept {
    ThreadBudget& b = ThisThread();
    return Charge(b, &BudgetCounters::bytesReserved, b.counters.bytesLimit, bytes);
}

bool ChargeWork(uint64_t units) noexcept {
    ThreadBudget& b = ThisThread();
    return Charge(b, &BudgetCounters::work, b.counters.workLimit, units);
}

bool FitsBytes(uint64_t bytes) noexcept {
    ThreadBudget& b = ThisThread();
    if (b.depth == 0) return true;
    BudgetCounters& c = b.counters;
    if (c.spent) return false;
    const uint64_t held = bytes > UINT64_MAX - c.bytesReserved ? UINT64_MAX : c.bytesReserved + bytes;
    // The peak is raised even when the buffer is then refused.
    if (held > c.peakBytes) c.peakBytes = held;
    if (held > c.bytesLimit) c.spent = true;
    return !c.spent;
}

bool BudgetSpent() noexcept {
    const ThreadBudget& b = ThisThread();
    // The flag stays set after a playback ends, hence the depth test.
    return b.depth > 0 && b.counters.spent;
}

BudgetCounters CurrentBudget() noexcept { return ThisThread().counters; }

}  // namespace gdi

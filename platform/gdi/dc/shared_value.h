// A value that saved DC states share until one of them changes it (copy on write), so
// that SaveDC costs the state's own fields, not a copy of a big clip region. Reads as an
// optional: empty means "none".
#ifndef METAFILTER_GDI_DC_SHARED_VALUE_H
#define METAFILTER_GDI_DC_SHARED_VALUE_H

#include <memory>
#include <utility>

#include "playback_budget.h"

namespace gdi {

// BytesHeld(value) tells the budget what a private copy costs.
template <typename T>
class SharedValue {
public:
    SharedValue() = default;
    SharedValue(const T& v) : value_(std::make_shared<T>(v)) {}
    SharedValue(T&& v) : value_(std::make_shared<T>(std::move(v))) {}
    SharedValue& operator=(const T& v) {
        value_ = std::make_shared<T>(v);
        return *this;
    }
    SharedValue& operator=(T&& v) {
        value_ = std::make_shared<T>(std::move(v));
        return *this;
    }

    explicit operator bool() const noexcept { return value_ != nullptr; }
    const T& operator*() const noexcept { return *value_; }
    const T* operator->() const noexcept { return value_.get(); }
    void reset() noexcept { value_.reset(); }
    // How many holders the value has, and whether `other` is one of them.
    long Holders() const noexcept { return value_.use_count(); }
    bool SameAs(const SharedValue& other) const noexcept { return value_ == other.value_; }

    // The value to change in place: copied first when another state shares it. Not empty.
    T& Mutable() {
        if (value_.use_count() > 1) {
            ReserveBytes(BytesHeld(*value_));
            value_ = std::make_shared<T>(*value_);
        }
        return *value_;
    }

private:
    std::shared_ptr<T> value_;
};

}  // namespace gdi

#endif

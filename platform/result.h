// The one shape of "this, or why not" used throughout the tool: a value, or
// the reason it could not be had, in the words the operator will read.
// Standard C++ only, so the core, the platform layer and the windows share it.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace orvane {

// Why an operation failed: a clause without its capital or final period,
// which a caller sets inside a sentence of its own ("Could not write 'x': "
// + reason + "."). A whole message for the operator is never a reason: the
// operations that word one return it as a message of their own.
struct Failure {
    std::string reason;
    // A write that failed after it had begun to change the file, and could
    // not put it back as it was.
    bool fileChanged = false;
};

template <typename T>
class [[nodiscard]] Result {
public:
    Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
    Result(Failure failure) : state_(std::in_place_index<1>, std::move(failure)) {}

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    const T& value() const&
    {
        assert(ok());
        return std::get<0>(state_);
    }
    T& value() &
    {
        assert(ok());
        return std::get<0>(state_);
    }
    T&& value() &&
    {
        assert(ok());
        return std::get<0>(std::move(state_));
    }
    const T& operator*() const& { return value(); }
    const T* operator->() const { return &value(); }

    // Empty when ok().
    const std::string& reason() const
    {
        static const std::string none;
        return ok() ? none : std::get<1>(state_).reason;
    }

private:
    std::variant<T, Failure> state_;
};

// A result with nothing to return but success.
template <>
class [[nodiscard]] Result<void> {
public:
    Result() = default;
    Result(Failure failure) : reason_(std::move(failure.reason)), ok_(false), fileChanged_(failure.fileChanged) {}

    bool ok() const { return ok_; }
    explicit operator bool() const { return ok_; }
    const std::string& reason() const { return reason_; }
    bool fileChanged() const { return fileChanged_; }

private:
    std::string reason_;
    bool ok_ = true;
    bool fileChanged_ = false;
};

using Status = Result<void>;

inline Failure Fail(std::string reason) { return Failure{std::move(reason)}; }

}  // namespace orvane

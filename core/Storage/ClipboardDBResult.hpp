/*
 * Carries either a value or a ClipboardDBError out of a database call, so a failure travels as a
 * return value and the caller tests ok() before reading. Both converting constructors are
 * implicit, which lets a function return a plain value or a plain error.
 */
#pragma once

#include "core/Storage/ClipboardDBError.hpp"

#include <optional>
#include <utility>
#include <variant>

namespace qm {

// The value of a clipboard database operation, or the error that stopped it.
template <typename T> class [[nodiscard]] ClipboardDBResult {
public:
    ClipboardDBResult(T value) : state_(std::in_place_index<0>, std::move(value)) { }
    ClipboardDBResult(ClipboardDBError error) : state_(std::in_place_index<1>, std::move(error)) { }

    bool ok() const { return state_.index() == 0; }
    explicit operator bool() const { return ok(); }

    T& value() & { return std::get<0>(state_); }
    const T& value() const& { return std::get<0>(state_); }
    T&& value() && { return std::get<0>(std::move(state_)); }
    T& operator*() & { return value(); }
    const T& operator*() const& { return value(); }
    T&& operator*() && { return std::move(*this).value(); }
    T* operator->() { return &value(); }
    const T* operator->() const { return &value(); }

    // Needs a failed result: on a success std::get throws std::bad_variant_access, as value() does
    // on a failure.
    const ClipboardDBError& error() const { return std::get<1>(state_); }

private:
    std::variant<T, ClipboardDBError> state_;
};

// A variant cannot hold void, so only the error is stored and its absence means success. Here
// error() dereferences the optional unchecked, so ok() must be false first.
template <> class [[nodiscard]] ClipboardDBResult<void> {
public:
    ClipboardDBResult() = default;
    ClipboardDBResult(ClipboardDBError error) : error_(std::move(error)) { }

    bool ok() const { return !error_; }
    explicit operator bool() const { return ok(); }
    const ClipboardDBError& error() const { return *error_; }

private:
    std::optional<ClipboardDBError> error_;
};

} // namespace qm

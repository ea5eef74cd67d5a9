// The libraries' one way of reporting a failure: a status code with a message, and a result that
// holds either a value or such a status. A status is cheap to copy; an ok status has no message.
//   tResult<tChart> r = Load(path);
//   if (!r) return r.Status();            // passes the failure on unchanged
//   Use(r.Value());
// Message is text for people (English, naming the file or field); Key, when set, is the language
// key under which the window shows a translated text instead.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace zd {

enum class tStatusCode {
    ok = 0,
    badInput,     // a text, field or option that cannot be used
    notFound,     // a file, chart, place or key that is not there
    readFailed,   // a file or device that cannot be read
    writeFailed,  // a write, flush, sync or rename that failed (the old file is unchanged)
    refused,      // a request the program declines (e.g. would overwrite several charts)
    cancelled,    // stopped by the user
    failed,       // anything else (a library call that reported an error)
};

struct [[nodiscard]] tStatus {
    tStatusCode Code = tStatusCode::ok;
    std::string Message;
    std::string Key;

    static tStatus Ok() { return {}; }
    static tStatus Error(tStatusCode code, std::string message, std::string key = {}) {
        return {code, std::move(message), std::move(key)};
    }
    bool IsOk() const { return Code == tStatusCode::ok; }
    explicit operator bool() const { return IsOk(); }
};

template <class T>
class [[nodiscard]] tResult {
public:
    tResult(T value) : value_(std::move(value)) {}  // NOLINT: a value converts to a result
    // A failure converts to a result too. A result without a value is never ok: an ok status
    // given here (a caller's slip) becomes a failure, so that Status() and IsOk() always agree.
    tResult(tStatus status) : status_(std::move(status)) {  // NOLINT
        if (status_.IsOk()) status_ = tStatus::Error(tStatusCode::failed, "no result");
    }
    bool IsOk() const { return value_.has_value(); }
    explicit operator bool() const { return IsOk(); }
    const T& Value() const& { return *value_; }
    T& Value() & { return *value_; }
    T&& Value() && { return std::move(*value_); }
    const T* operator->() const { return &*value_; }
    T* operator->() { return &*value_; }
    const T& operator*() const { return *value_; }
    // The failure; an ok status when a value is held.
    const tStatus& Status() const { return status_; }
    const std::string& Message() const { return status_.Message; }

private:
    std::optional<T> value_;
    tStatus status_;
};

}  // namespace zd

/*
 * Builds JSON text in a buffer and hands it to a C stream. AppendJsonString and AppendJsonNumber
 * format single values. tJsonWriter keeps one flag for each open object or array, recording
 * whether it has an element yet. BeforeValue uses that flag, or the flag that Key sets, to place
 * commas. EndLine ends one output line, resets the nesting and flushes once the buffer holds 64
 * KiB. FinishOutput flushes the rest and reports the first write error.
 */
#include "app/cli/jsonwriter.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <iostream>

namespace zd::cli {

namespace {

// Hand the buffer on once it holds this much.
constexpr size_t kFlushAt = 1 << 16;

}  // namespace

void AppendJsonString(std::string& out, std::string_view s) {
    out += '"';
    size_t plain = 0;  // start of the run of characters that need no escape
    auto flushPlain = [&](size_t to) { out.append(s.data() + plain, to - plain); };
    for (size_t i = 0; i < s.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        // Bytes from 0x80 up pass unchanged, so UTF-8 sequences are copied as they are. Only
        // control bytes, the quote and the backslash break the run.
        if (c >= 0x20 && c != '"' && c != '\\') continue;
        flushPlain(i);
        plain = i + 1;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default: {
                static const char hex[] = "0123456789abcdef";
                const char esc[6] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 15]};
                out.append(esc, 6);
            }
        }
    }
    flushPlain(s.size());
    out += '"';
}

void AppendJsonNumber(std::string& out, double v) {
    // JSON has no NaN or infinity, so such values are written as null.
    if (!std::isfinite(v)) {
        out += "null";
        return;
    }
    char buf[40];
    // to_chars without a format gives the shortest text that reads back as the same double, so 0.1
    // stays "0.1".
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, v);
    out.append(buf, r.ptr);
}

void tJsonWriter::BeforeValue() {
    // A value right after a key takes no comma, because Key already wrote one when needed.
    if (afterKey_) {
        afterKey_ = false;
        return;
    }
    // At top level, with no open object or array, no comma is written.
    if (!hasElement_.empty()) {
        if (hasElement_.back()) buf_ += ',';
        hasElement_.back() = true;
    }
}

tJsonWriter& tJsonWriter::BeginObject() {
    BeforeValue();
    buf_ += '{';
    hasElement_.push_back(false);
    return *this;
}

tJsonWriter& tJsonWriter::EndObject() {
    buf_ += '}';
    if (!hasElement_.empty()) hasElement_.pop_back();
    return *this;
}

tJsonWriter& tJsonWriter::BeginArray() {
    BeforeValue();
    buf_ += '[';
    hasElement_.push_back(false);
    return *this;
}

tJsonWriter& tJsonWriter::EndArray() {
    buf_ += ']';
    if (!hasElement_.empty()) hasElement_.pop_back();
    return *this;
}

tJsonWriter& tJsonWriter::Key(std::string_view name) {
    bool comma = false;
    if (!hasElement_.empty()) {
        comma = hasElement_.back();
        hasElement_.back() = true;
    }
    // Member names are the program's own plain words: nothing in them needs an escape.
    char head[2] = {',', '"'};
    // With a comma both bytes of head are appended; without one, only the quote at head+1.
    buf_.append(head + !comma, comma ? 2 : 1);
    buf_.append(name);
    buf_.append("\":", 2);
    afterKey_ = true;
    return *this;
}

tJsonWriter& tJsonWriter::Num(double v) {
    BeforeValue();
    AppendJsonNumber(buf_, v);
    return *this;
}

tJsonWriter& tJsonWriter::Int(long long v) {
    BeforeValue();
    char b[24];
    const std::to_chars_result r = std::to_chars(b, b + sizeof b, v);
    buf_.append(b, r.ptr);
    return *this;
}

tJsonWriter& tJsonWriter::Bool(bool v) {
    BeforeValue();
    buf_ += v ? "true" : "false";
    return *this;
}

tJsonWriter& tJsonWriter::Null() {
    BeforeValue();
    buf_ += "null";
    return *this;
}

tJsonWriter& tJsonWriter::Str(std::string_view s) {
    BeforeValue();
    AppendJsonString(buf_, s);
    return *this;
}

tJsonWriter& tJsonWriter::Raw(std::string_view json) {
    BeforeValue();
    buf_ += json;
    return *this;
}

tJsonWriter& tJsonWriter::NewLine() {
    BeforeValue();
    buf_ += '\n';
    afterKey_ = true;  // the element that follows writes no comma of its own
    return *this;
}

tJsonWriter& tJsonWriter::EndLine() {
    buf_ += '\n';
    // Each line starts a new top-level value, so its first element writes no leading comma.
    hasElement_.clear();
    afterKey_ = false;
    if (sink_ && buf_.size() >= kFlushAt) Flush();
    return *this;
}

bool tJsonWriter::Flush() {
    if (!sink_) return true;
    // After one failed write, every later flush discards its data and returns false, so the error
    // kept is the first one.
    if (failed_) {
        buf_.clear();
        return false;
    }
    // errno is cleared first, so a failure that sets no errno is reported as "write error".
    errno = 0;
    const size_t n = buf_.empty() ? 0 : std::fwrite(buf_.data(), 1, buf_.size(), sink_);
    const bool ok = n == buf_.size() && std::fflush(sink_) == 0 && !std::ferror(sink_);
    buf_.clear();
    if (!ok) {
        failed_ = true;
        error_ = errno ? std::strerror(errno) : "write error";
    }
    return ok;
}

int FinishOutput(tJsonWriter& out) {
    // Both cout and stdout are flushed, so text written through either one is out before success
    // is reported.
    std::cout.flush();
    if (out.Flush() && std::fflush(stdout) == 0 && !std::ferror(stdout)) return 0;
    std::cerr << "cannot write the output: " << (out.Error().empty() ? "write error" : out.Error()) << "\n";
    return 1;
}

}  // namespace zd::cli

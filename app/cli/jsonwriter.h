// One buffered writer for the command line's JSON: members and values go into a buffer in
// the order they are written, commas are placed by the writer, numbers are written in the
// shortest form that reads back to the same double (std::to_chars), and the buffer goes to
// standard output in large blocks. Writing fails only at Flush(), which says so.
//
//   tJsonWriter o;                  // to standard output
//   o.BeginObject();
//   o.Field("jd", 2440000.5).Field("night", true).Key("planets").BeginArray();
//   ... o.EndArray();
//   o.EndObject().EndLine();
//   if (!o.Flush()) ...             // the output could not be written
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace zd::cli {

// Appends a JSON string literal of the UTF-8 text s.
void AppendJsonString(std::string& out, std::string_view s);
// Appends a JSON number of v in the shortest form that reads back to the same value; null for
// values JSON cannot hold (NaN, infinities).
void AppendJsonNumber(std::string& out, double v);

class tJsonWriter {
public:
    // Writes to standard output.
    tJsonWriter() : sink_(stdout) {}
    // Collects the text only (Text()); Flush() has nothing to do.
    struct tToText {};
    explicit tJsonWriter(tToText) : sink_(nullptr) {}
    tJsonWriter(const tJsonWriter&) = delete;
    tJsonWriter& operator=(const tJsonWriter&) = delete;
    ~tJsonWriter() { Flush(); }

    tJsonWriter& BeginObject();
    tJsonWriter& EndObject();
    tJsonWriter& BeginArray();
    tJsonWriter& EndArray();
    // The name of the next member of the open object (a plain word: written as it is, without
    // escapes); its value follows.
    tJsonWriter& Key(std::string_view name);

    // Values: a member's value after Key(), or the next element of an open array.
    tJsonWriter& Num(double v);
    tJsonWriter& Int(long long v);
    tJsonWriter& Bool(bool v);
    tJsonWriter& Null();
    tJsonWriter& Str(std::string_view s);
    // A value that is JSON text already (an object or array made elsewhere).
    tJsonWriter& Raw(std::string_view json);

    // A member with its value.
    tJsonWriter& Field(std::string_view name, double v) { return Key(name).Num(v); }
    tJsonWriter& Field(std::string_view name, int v) { return Key(name).Int(v); }
    tJsonWriter& Field(std::string_view name, long v) { return Key(name).Int(v); }
    tJsonWriter& Field(std::string_view name, long long v) { return Key(name).Int(v); }
    tJsonWriter& Field(std::string_view name, bool v) { return Key(name).Bool(v); }
    tJsonWriter& Field(std::string_view name, std::string_view v) { return Key(name).Str(v); }
    tJsonWriter& Field(std::string_view name, const std::string& v) { return Key(name).Str(v); }
    tJsonWriter& Field(std::string_view name, const char* v) { return Key(name).Str(v); }

    // The next element of the open array starts a line of its own (after its comma).
    tJsonWriter& NewLine();
    // A line break where the text stands (before the end of an array, say).
    tJsonWriter& Break() {
        buf_ += '\n';
        return *this;
    }
    // Ends a top-level value's line (JSON Lines); a full buffer is handed on here.
    tJsonWriter& EndLine();

    // Hands the buffer to standard output and flushes it. False when the output could not be
    // written (a full disk, a closed pipe); the reason is in Error(). Later output is dropped.
    bool Flush();
    bool Failed() const { return failed_; }
    const std::string& Error() const { return error_; }

    // The text written so far (the whole of it for a writer made with tToText).
    const std::string& Text() const { return buf_; }

private:
    void BeforeValue();

    std::FILE* sink_;
    std::string buf_;
    // Per open object or array: whether it has an element already.
    std::vector<bool> hasElement_;
    bool afterKey_ = false;
    bool failed_ = false;
    std::string error_;
};

// Flushes standard output through the writer's checks: 0, or 1 with one line on standard
// error when the output could not be written.
int FinishOutput(tJsonWriter& out);

}  // namespace zd::cli

/*
 * Sends each message to one process-wide sink or, when none is set, to stderr. LogCapture installs
 * itself as that sink and puts the former one back when it dies. Nested captures must therefore
 * end in the reverse order of their creation.
 */
#include "platform/core/Log.h"

#include <cstdio>

namespace inkloop::platform {

namespace {
Log::Sink& CurrentSink() {
    static Log::Sink sink;
    return sink;
}

const char* LevelName(LogLevel level) {
    switch (level) {
        case LogLevel::Info: return "info";
        case LogLevel::Warning: return "warning";
        case LogLevel::Error: return "error";
    }
    return "?";
}
}  // namespace

void Log::Info(std::string_view message) { Write(LogLevel::Info, message); }
void Log::Warning(std::string_view message) { Write(LogLevel::Warning, message); }
void Log::Error(std::string_view message) { Write(LogLevel::Error, message); }

Log::Sink Log::SetSink(Sink sink) {
    Sink previous = std::move(CurrentSink());
    CurrentSink() = std::move(sink);
    return previous;
}

void Log::Write(LogLevel level, std::string_view message) {
    if (CurrentSink()) {
        CurrentSink()(level, message);
        return;
    }
    // A string_view need not end in a zero byte, so its length goes in as the precision.
    std::fprintf(stderr, "[%s] %.*s\n", LevelName(level), static_cast<int>(message.size()), message.data());
}

LogCapture::LogCapture() {
    // The sink stores this object's address, so the capture must stay where it is until its
    // destructor removes the sink.
    previous = Log::SetSink([this](LogLevel, std::string_view message) {
        text.append(message);
        text.push_back('\n');
        ++lines;
    });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous)); }

bool LogCapture::Contains(std::string_view fragment) const { return text.find(fragment) != std::string::npos; }

}  // namespace inkloop::platform

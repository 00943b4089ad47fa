#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace inkloop::platform {

enum class LogLevel { Info, Warning, Error };

// The engine's log: one line per message on stderr. Tests capture or mute it
// through a sink; a failure path that a player can hit logs exactly one line.
class Log final {
public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    static void Info(std::string_view message);
    static void Warning(std::string_view message);
    static void Error(std::string_view message);

    // Replaces the sink; an empty sink restores stderr. Returns the previous one.
    static Sink SetSink(Sink sink);

private:
    static void Write(LogLevel level, std::string_view message);
};

// Collects log lines for as long as it lives and keeps them off stderr.
class LogCapture final {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    [[nodiscard]] const std::string& Text() const { return text; }
    [[nodiscard]] bool Contains(std::string_view fragment) const;
    [[nodiscard]] int Lines() const { return lines; }

private:
    std::string text;
    int lines = 0;
    Log::Sink previous;
};

}  // namespace inkloop::platform

#pragma once

// What the main window has under way. Work of different kinds runs side by side: a request
// waits while the user runs, scans, loads or saves. Only a clashing start is refused: a second
// start of the same kind, or work that needs what another one is still building (a run needs
// the whole article list and all options, so it waits for a scan or a settings load to end).

#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace pf {

enum class WorkKind { Run, Scan, SettingsLoad, StartupCheck, NewsRequest, UpdateCheck };
inline constexpr std::size_t kWorkKindCount = 6;

// Requests wait for a server; the others work on this machine.
bool IsRequest(WorkKind kind);
// True when wanted may not start while underWay runs.
bool Clashes(WorkKind wanted, WorkKind underWay);
// The message that refuses a start because kind is under way.
std::string UnderWayMessage(WorkKind kind);
// The status line's text while a request of this kind waits.
std::string WaitingText(WorkKind kind);
// The status line's text for the work under way: what each request waits for, or empty when
// no request is under way.
std::string WaitingStatus(const std::vector<WorkKind>& underWay);

class WorkUnderWay {
public:
    // Marks one piece of work under way for its lifetime.
    class Scope {
    public:
        Scope(WorkUnderWay& owner, WorkKind kind);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        WorkUnderWay& owner_;
        WorkKind kind_;
    };

    // Runs after every start and end of work.
    void SetOnChange(std::function<void()> onChange) { onChange_ = std::move(onChange); }

    // The message that refuses starting wanted now, or nullopt when it may start.
    std::optional<std::string> Refusal(WorkKind wanted) const;

    bool Any() const;
    bool IsUnderWay(WorkKind kind) const;
    // The kinds under way, in the order of WorkKind.
    std::vector<WorkKind> UnderWay() const;

private:
    void Changed();

    std::array<int, kWorkKindCount> counts_{};
    std::function<void()> onChange_;
};

}  // namespace pf

/*
 * Counts the work under way by kind and decides whether new work may start beside it. A caller
 * asks Refusal and, on nullopt, creates a Scope, whose constructor and destructor move the count
 * and run the change reaction. Refusal itself reserves nothing. The status line text is joined
 * from a list of kinds such as UnderWay returns.
 */
#include "gui/WorkUnderWay.h"

namespace pf {

namespace {

std::size_t Index(WorkKind kind) {
    // The value indexes counts_, so the enumerators must run from 0 without gaps, and
    // kWorkKindCount must grow with them.
    return static_cast<std::size_t>(kind);
}

// Building the article list and loading a settings file both change the list and the
// options; a run takes both as they stand when it starts.
bool BuildsListOrOptions(WorkKind kind) {
    return kind == WorkKind::Scan || kind == WorkKind::SettingsLoad;
}

}  // namespace

bool IsRequest(WorkKind kind) {
    return kind == WorkKind::StartupCheck || kind == WorkKind::NewsRequest ||
           kind == WorkKind::UpdateCheck;
}

bool Clashes(WorkKind wanted, WorkKind underWay) {
    if (wanted == underWay) {
        return true;
    }
    // The rule is one-sided: Run wanted during Scan is refused, while Scan wanted during Run
    // reaches the last line, where true && false lets it start.
    if (wanted == WorkKind::Run) {
        return BuildsListOrOptions(underWay);
    }
    return BuildsListOrOptions(wanted) && BuildsListOrOptions(underWay);
}

std::string UnderWayMessage(WorkKind kind) {
    switch (kind) {
        case WorkKind::Run:
            return "A run is under way.";
        case WorkKind::Scan:
            return "The input folder is still being read into the article list.";
        case WorkKind::SettingsLoad:
            return "A settings file is still being loaded.";
        case WorkKind::StartupCheck:
            return "The start-up check for news is still waiting for the server.";
        case WorkKind::NewsRequest:
            return "A news request is still waiting for the server.";
        case WorkKind::UpdateCheck:
            return "An update check is still waiting for the server.";
    }
    return "Other work is under way.";
}

std::string WaitingText(WorkKind kind) {
    switch (kind) {
        case WorkKind::StartupCheck:
            return "Checking for news and updates...";
        case WorkKind::NewsRequest:
            return "Waiting for the news server...";
        case WorkKind::UpdateCheck:
            return "Waiting for the update server...";
        default:
            return {};
    }
}

std::string WaitingStatus(const std::vector<WorkKind>& underWay) {
    std::string status;
    for (const WorkKind kind : underWay) {
        if (IsRequest(kind)) {
            // Two blanks part the texts, and local work adds nothing: Run with NewsRequest gives
            // just "Waiting for the news server...".
            status += (status.empty() ? "" : "  ") + WaitingText(kind);
        }
    }
    return status;
}

WorkUnderWay::Scope::Scope(WorkUnderWay& owner, WorkKind kind) : owner_(owner), kind_(kind) {
    // A count rather than a flag, so when two scopes of one kind overlap, the first to end does
    // not clear the other. It moves before Changed, so the reaction sees the new state.
    ++owner_.counts_[Index(kind_)];
    owner_.Changed();
}

WorkUnderWay::Scope::~Scope() {
    --owner_.counts_[Index(kind_)];
    // The reaction runs inside a destructor here, so it must not throw: an exception leaving it
    // would end the program.
    owner_.Changed();
}

std::optional<std::string> WorkUnderWay::Refusal(WorkKind wanted) const {
    // The first clash in WorkKind order gives the message: with Scan and SettingsLoad both under
    // way, a refused run names the scan.
    for (const WorkKind kind : UnderWay()) {
        if (Clashes(wanted, kind)) {
            return UnderWayMessage(kind);
        }
    }
    return std::nullopt;
}

bool WorkUnderWay::Any() const {
    for (const int count : counts_) {
        if (count > 0) {
            return true;
        }
    }
    return false;
}

bool WorkUnderWay::IsUnderWay(WorkKind kind) const {
    return counts_[Index(kind)] > 0;
}

std::vector<WorkKind> WorkUnderWay::UnderWay() const {
    std::vector<WorkKind> kinds;
    for (std::size_t i = 0; i < kWorkKindCount; ++i) {
        if (counts_[i] > 0) {
            kinds.push_back(static_cast<WorkKind>(i));
        }
    }
    return kinds;
}

void WorkUnderWay::Changed() {
    if (onChange_) {
        // A copy: the reaction may replace itself.
        const auto onChange = onChange_;
        onChange();
    }
}

}  // namespace pf

#pragma once

// The program's three file dialogs: folder, open and save. The window asks them through this
// interface so that tests can answer without a modal window. Paths are the program's bytes.

#include <optional>
#include <string>

class QWidget;

namespace pf {

class FileDialogs {
public:
    virtual ~FileDialogs() = default;

    // "Select folder", opened at startFolder; nullopt when the user cancels.
    virtual std::optional<std::string> SelectFolder(QWidget* parent,
                                                    const std::string& startFolder) = 0;

    // "Open file": only an existing file can be chosen. filter is written as
    // "Description (*.ext)|*.ext"; proposedName may be empty.
    virtual std::optional<std::string> OpenFile(QWidget* parent, const std::string& filter,
                                                const std::string& proposedName) = 0;

    // "Save file": the name as chosen; a name without an extension may come back with the
    // filter's.
    virtual std::optional<std::string> SaveFile(QWidget* parent, const std::string& filter) = 0;
};

// "Description (*.ext)|*.ext|Other (*.o)|*.o" as Qt's filter list "Description (*.ext);;Other
// (*.o)".
std::string ToQtFileFilter(const std::string& filter);

}  // namespace pf

#pragma once

// Starting the user's web browser on an address. The browser is the desktop's default one, as
// the XDG settings record it, and is always started with an argument list, never through a
// shell. The parsing steps are pure functions so that their rules are tested on their own.

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/ProgramLauncher.h"

namespace pf {

// A browser ready to start: its program and the arguments that come before the address.
// addressIndex is where the address goes among the arguments (arguments.size(): at the end).
struct BrowserCommand {
    std::string program;
    std::vector<std::string> arguments;
    std::size_t addressIndex = 0;

    // The arguments for opening address; an empty address adds none, so the browser shows
    // its own start page.
    std::vector<std::string> ArgumentsFor(const std::string& address) const;
};

// True for an address that may be handed to a browser or a mail program: empty (the start
// page), or one beginning with http://, https:// or mailto: in any case. Anything else could
// be read as a program option ("-...") or open a local file or another kind of handler.
bool IsBrowsableAddress(std::string_view address);

// True for a non-empty web or mail address (what the link labels may open).
bool IsWebOrMailAddress(std::string_view address);

// The words of a desktop entry's Exec value: the value's escapes (\s \n \t \r \\) undone,
// split at blanks, double-quoted words kept whole with \" \` \$ \\ undone inside them. Field
// codes stay as words. nullopt for an unterminated quote.
std::optional<std::vector<std::string>> SplitDesktopExec(std::string_view exec);

// The browser command of an Exec value: the first word is the program; %u %U %f %F mark where
// the address goes (the first one counts), every other field code is dropped and "%%" stands
// for "%". Without a marker the address goes at the end. nullopt when no program remains.
std::optional<BrowserCommand> BrowserCommandFromDesktopExec(std::string_view exec);

// Where the desktop's settings are looked for; FromProcessEnvironment reads the usual XDG
// variables with their defaults, tests fill it with temporary folders.
struct DesktopEnvironment {
    std::string browserVariable;                     // $BROWSER
    std::vector<std::string> currentDesktops;        // $XDG_CURRENT_DESKTOP, lower-cased
    std::vector<std::filesystem::path> configDirs;   // $XDG_CONFIG_HOME, then $XDG_CONFIG_DIRS
    std::vector<std::filesystem::path> dataDirs;     // $XDG_DATA_HOME, then $XDG_DATA_DIRS
    std::vector<std::filesystem::path> programDirs;  // $PATH

    static DesktopEnvironment FromProcessEnvironment();
};

// The desktop's default browser: $BROWSER when it names a program that exists (or a .desktop
// entry), else the default application for x-scheme-handler/http (then https) in the
// mimeapps.list files; without a default, an application that mimeinfo.cache lists for those
// schemes, and last x-www-browser. Applications are .desktop files in an applications folder
// whose program exists; the program comes back as a full path. nullopt when there is none.
std::optional<BrowserCommand> FindDesktopBrowser(const DesktopEnvironment& environment);

// The desktop's default browser of this process's environment (see above), or nullopt.
std::optional<BrowserCommand> FindRegisteredBrowser();

// Starts browser on address through launcher. False, and nothing started, when there is no
// browser or the address is not browsable (see IsBrowsableAddress).
bool OpenInBrowser(const std::string& address, ProgramLauncher& launcher,
                   const std::optional<BrowserCommand>& browser);

// The same with the browser registered on this system.
bool OpenInBrowser(const std::string& address, ProgramLauncher& launcher);

// Hands a web or mail address to the system's default handler for its kind (the browser for a
// web page, the mail program for a mail address). Other addresses are not handed over (see
// IsWebOrMailAddress). False when nothing was started.
bool OpenWithDefaultHandler(const std::string& address, ProgramLauncher& launcher);
// The same, with failed called with xdg-open's exit code when it ends without opening the
// address (no handler for its kind, or the handler failed).
bool OpenWithDefaultHandler(const std::string& address, ProgramLauncher& launcher,
                            std::function<void(int exitCode)> failed);

}  // namespace pf

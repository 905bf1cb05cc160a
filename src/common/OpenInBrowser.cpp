/*
 * Finds the user's web browser from environment variables and desktop files, and starts it, or
 * xdg-open, on an address whose scheme passes a check. FindRegisteredBrowser reads the environment
 * once into a DesktopEnvironment, and FindDesktopBrowser tries its sources in falling priority.
 * Each candidate goes through ResolveProgram, so a command comes back only when its program is an
 * executable file. An Exec value is unescaped, split into words and stripped of field codes, in
 * that order, to give a BrowserCommand; the address is put among its arguments only at launch. A
 * source that yields nothing returns nullopt, which lets the next one be tried.
 */
#include "common/OpenInBrowser.h"

#include <QFileInfo>
#include <QString>
#include <algorithm>
#include <cstdlib>
#include <fstream>

#include "common/StringUtils.h"

namespace pf {

// With arguments {"--new", "--quiet"} and addressIndex 1, the result is {"--new", address,
// "--quiet"}. The stored arguments are copied, so one command can serve several addresses.
std::vector<std::string> BrowserCommand::ArgumentsFor(const std::string& address) const {
    std::vector<std::string> result = arguments;
    if (!address.empty()) {
        // The index is a public field that may exceed the size; clamping puts the address at the
        // end instead of inserting past it.
        const std::size_t at = std::min(addressIndex, result.size());
        result.insert(result.begin() + static_cast<std::ptrdiff_t>(at), address);
    }
    return result;
}

namespace {

// The size test comes first so that the cut piece has exactly the prefix's length and the two can
// be compared as wholes.
bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() &&
           EqualsIgnoringAsciiCase(text.substr(0, prefix.size()), prefix);
}

}  // namespace

bool IsWebOrMailAddress(std::string_view address) {
    for (std::string_view scheme : {"http://", "https://", "mailto:"}) {
        if (address.size() > scheme.size() && StartsWithIgnoringCase(address, scheme)) {
            return true;
        }
    }
    return false;
}

bool IsBrowsableAddress(std::string_view address) {
    return address.empty() || IsWebOrMailAddress(address);
}

namespace {

// Undoes the escapes that every string value of a desktop entry may carry.
std::string UnescapeDesktopValue(std::string_view value) {
    std::string result;
    for (std::size_t i = 0; i < value.size(); ++i) {
        // A backslash that ends the value has nothing to escape and is kept by the else branch.
        if (value[i] == '\\' && i + 1 < value.size()) {
            const char next = value[++i];
            switch (next) {
                case 's':
                    result += ' ';
                    break;
                case 'n':
                    result += '\n';
                    break;
                case 't':
                    result += '\t';
                    break;
                case 'r':
                    result += '\r';
                    break;
                case '\\':
                    result += '\\';
                    break;
                // An unknown escape keeps its backslash, because SplitDesktopExec may still need
                // it: \" inside quotes must reach the second pass unchanged.
                default:
                    result += '\\';
                    result += next;
            }
        } else {
            result += value[i];
        }
    }
    return result;
}

bool IsExecSeparator(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

}  // namespace

std::optional<std::vector<std::string>> SplitDesktopExec(std::string_view exec) {
    // Two levels of escaping are undone one after the other. The value "a\\$b" in quotes becomes
    // "a\$b" here, and the quoted branch below then turns \$ into $, giving the word a$b.
    const std::string text = UnescapeDesktopValue(exec);
    std::vector<std::string> words;
    std::string word;
    // Tracks whether a word has begun separately from its text, so that "" yields an empty word
    // instead of vanishing.
    bool inWord = false;
    bool quoted = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c == '"') {
                // Closing the quote does not end the word; only a separator or the end of the text
                // does. Thus a"b c"d is the single word ab cd.
                quoted = false;
            } else if (c == '\\' && i + 1 < text.size() &&
                       std::string_view("\"`$\\").find(text[i + 1]) != std::string_view::npos) {
                word += text[++i];
            } else {
                word += c;
            }
        } else if (IsExecSeparator(c)) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else if (c == '"') {
            quoted = true;
            inWord = true;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (quoted) {
        return std::nullopt;
    }
    // The last word has no separator after it, so it is added here.
    if (inWord) {
        words.push_back(word);
    }
    return words;
}

std::optional<BrowserCommand> BrowserCommandFromDesktopExec(std::string_view exec) {
    const auto words = SplitDesktopExec(exec);
    // The first word can be empty when the value starts with "", and such a command has no program
    // to start.
    if (!words || words->empty() || words->front().empty()) {
        return std::nullopt;
    }
    BrowserCommand command;
    command.program = words->front();
    bool addressPlaced = false;
    for (std::size_t i = 1; i < words->size(); ++i) {
        const std::string& word = (*words)[i];
        // For "browser --new %u --quiet" the loop stores {"--new", "--quiet"} and sets
        // addressIndex to 1, the number of arguments collected when %u was met. The marker itself
        // is never stored.
        if (word.size() == 2 && word[0] == '%') {
            const char code = word[1];
            if (code == '%') {
                command.arguments.emplace_back("%");
            } else if (std::string_view("uUfF").find(code) != std::string_view::npos &&
                       !addressPlaced) {
                command.addressIndex = command.arguments.size();
                addressPlaced = true;
            }
            // Also reached by a second address marker, so the address is passed once.
            continue;  // every other field code stands for nothing we supply
        }
        command.arguments.push_back(ReplaceAll(word, "%%", "%"));
    }
    if (!addressPlaced) {
        command.addressIndex = command.arguments.size();
    }
    return command;
}

namespace {

// An unset or empty variable gives the fallback. Otherwise empty pieces are dropped, so "/a::/b"
// gives /a and /b, and an empty piece in PATH does not stand for the current folder.
std::vector<std::filesystem::path> SplitPathList(const char* value,
                                                 std::vector<std::filesystem::path> fallback) {
    if (value == nullptr || *value == '\0') {
        return fallback;
    }
    std::vector<std::filesystem::path> result;
    for (const std::string& piece : SplitByChar(':', value)) {
        if (!piece.empty()) {
            result.emplace_back(piece);
        }
    }
    return result;
}

// A variable set to an empty string counts as unset, as in SplitPathList.
std::filesystem::path EnvironmentPath(const char* name, const std::filesystem::path& fallback) {
    const char* value = std::getenv(name);
    return (value != nullptr && *value != '\0') ? std::filesystem::path(value) : fallback;
}

// A folder that cannot be searched counts as holding no such file.
bool IsRegularFile(const std::filesystem::path& path) {
    // The overload with an error code reports failure as false instead of throwing, so one
    // unreadable folder does not stop the search.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

bool IsExecutableFile(const std::filesystem::path& path) {
    const QFileInfo info(QString::fromStdString(path.string()));
    return info.isFile() && info.isExecutable();
}

// The full path of a program named on its own (searched in programDirs) or with a folder.
std::optional<std::filesystem::path> ResolveProgram(const std::string& program,
                                                    const DesktopEnvironment& environment) {
    if (program.empty()) {
        return std::nullopt;
    }
    if (program.find('/') != std::string::npos) {
        const std::filesystem::path path(program);
        // A relative path with a folder in it is refused, since what it names would depend on the
        // current folder.
        if (path.is_absolute() && IsExecutableFile(path)) {
            return path;
        }
        return std::nullopt;
    }
    // Folders are tried in PATH order and the first executable match wins; a file of that name
    // that is not executable is passed over.
    for (const auto& folder : environment.programDirs) {
        const auto candidate = folder / program;
        if (IsExecutableFile(candidate)) {
            return candidate;
        }
    }
    return std::nullopt;
}

// A file that cannot be opened gives no lines, which callers see as a file without the key.
// Carriage returns are removed so that files with Windows line ends compare equal too.
std::vector<std::string> ReadLinesOfFile(const std::filesystem::path& path) {
    std::ifstream stream(path, std::ios::binary);
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(stream, line)) {
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        lines.push_back(line);
    }
    return lines;
}

// The value of key in group of an INI-like desktop file (mimeapps.list, .desktop), or nullopt.
std::optional<std::string> ReadKeyFileValue(const std::filesystem::path& path,
                                            std::string_view group, std::string_view key) {
    bool inGroup = false;
    for (const std::string& rawLine : ReadLinesOfFile(path)) {
        const std::string line = TrimBlanks(rawLine);
        if (line.empty() || line.front() == '#') {
            continue;
        }
        if (line.front() == '[') {
            // Every header switches the state, so keys of later groups are not mistaken for this
            // group's. The whole line must match, including case.
            inGroup = line == "[" + std::string(group) + "]";
            continue;
        }
        // Only the first equals sign separates key from value: "Exec=app --x=1" gives the value
        // "app --x=1". The first match in the group is returned.
        const std::size_t equals = line.find('=');
        if (inGroup && equals != std::string::npos && TrimBlanks(line.substr(0, equals)) == key) {
            return TrimBlanks(line.substr(equals + 1));
        }
    }
    return std::nullopt;
}

// The .desktop file of a desktop file id, looked up in the applications folders in order.
// An id "a-b.desktop" may also stand for the file "a/b.desktop".
std::optional<std::filesystem::path> FindDesktopFile(const std::string& id,
                                                     const DesktopEnvironment& environment) {
    if (id.empty() || id.find('/') != std::string::npos || id == "." || id == "..") {
        return std::nullopt;
    }
    // Both spellings are tried in one folder before the next, so a nested file in an earlier
    // folder wins over a direct one in a later folder.
    for (const auto& dataDir : environment.dataDirs) {
        const auto applications = dataDir / "applications";
        const auto direct = applications / id;
        if (IsRegularFile(direct)) {
            return direct;
        }
        const auto nested = applications / ReplaceAll(id, "-", "/");
        if (IsRegularFile(nested)) {
            return nested;
        }
    }
    return std::nullopt;
}

std::optional<BrowserCommand> CommandOfDesktopFile(const std::string& id,
                                                   const DesktopEnvironment& environment) {
    const auto file = FindDesktopFile(id, environment);
    if (!file) {
        return std::nullopt;
    }
    // Only the first file found for the id is considered. An entry with Hidden=true in the user's
    // own folder therefore masks an entry of the same id in the system folders.
    if (ReadKeyFileValue(*file, "Desktop Entry", "Hidden").value_or("") == "true") {
        return std::nullopt;
    }
    const auto exec = ReadKeyFileValue(*file, "Desktop Entry", "Exec");
    if (!exec) {
        return std::nullopt;
    }
    auto command = BrowserCommandFromDesktopExec(*exec);
    if (!command) {
        return std::nullopt;
    }
    const auto program = ResolveProgram(command->program, environment);
    if (!program) {
        return std::nullopt;
    }
    // The full path replaces the name so that what is started is the file just checked, without a
    // second search.
    command->program = program->string();
    return command;
}

// One entry of $BROWSER: a desktop file id, or a command whose "%s" marks the address.
std::optional<BrowserCommand> CommandOfBrowserVariable(const std::string& entry,
                                                       const DesktopEnvironment& environment) {
    const std::string trimmed = TrimBlanks(entry);
    if (trimmed.ends_with(".desktop")) {
        return CommandOfDesktopFile(trimmed, environment);
    }
    std::vector<std::string> words;
    // Words are split at plain spaces, with no quoting or escapes, unlike an Exec value. Empty
    // pieces from repeated spaces are skipped.
    for (const std::string& word : SplitByChar(' ', trimmed)) {
        if (!word.empty()) {
            words.push_back(word);
        }
    }
    if (words.empty()) {
        return std::nullopt;
    }
    const auto program = ResolveProgram(words.front(), environment);
    if (!program) {
        return std::nullopt;
    }
    BrowserCommand command;
    command.program = program->string();
    bool addressPlaced = false;
    for (std::size_t i = 1; i < words.size(); ++i) {
        // Only the first %s marks the address; a later one is passed on as an ordinary argument.
        if (words[i] == "%s" && !addressPlaced) {
            command.addressIndex = command.arguments.size();
            addressPlaced = true;
        } else {
            command.arguments.push_back(words[i]);
        }
    }
    if (!addressPlaced) {
        command.addressIndex = command.arguments.size();
    }
    return command;
}

// Lists the candidates by priority without checking that they exist. For the config folder /c and
// the desktops {a, b} the order is /c/a-mimeapps.list, /c/b-mimeapps.list, /c/mimeapps.list; all
// config folders come before the data folders.
std::vector<std::filesystem::path> MimeappsFiles(const DesktopEnvironment& environment) {
    std::vector<std::filesystem::path> files;
    auto addFrom = [&](const std::filesystem::path& folder) {
        for (const std::string& desktop : environment.currentDesktops) {
            files.push_back(folder / (desktop + "-mimeapps.list"));
        }
        files.push_back(folder / "mimeapps.list");
    };
    for (const auto& folder : environment.configDirs) {
        addFrom(folder);
    }
    for (const auto& folder : environment.dataDirs) {
        addFrom(folder / "applications");
    }
    return files;
}

}  // namespace

DesktopEnvironment DesktopEnvironment::FromProcessEnvironment() {
    DesktopEnvironment environment;
    const char* browser = std::getenv("BROWSER");
    environment.browserVariable = browser != nullptr ? browser : "";
    if (const char* desktops = std::getenv("XDG_CURRENT_DESKTOP")) {
        for (const std::string& name : SplitByChar(':', desktops)) {
            if (!name.empty()) {
                // Lower-cased because the names become file name prefixes in MimeappsFiles, and
                // file names there are compared by case.
                environment.currentDesktops.push_back(LowerAscii(name));
            }
        }
    }
    const char* homeValue = std::getenv("HOME");
    const std::filesystem::path home = homeValue != nullptr ? homeValue : "";
    // The user's folder goes in first, here and for dataDirs below, because the searches take the
    // first match: the user's settings override the system's.
    environment.configDirs.push_back(EnvironmentPath("XDG_CONFIG_HOME", home / ".config"));
    for (auto& folder : SplitPathList(std::getenv("XDG_CONFIG_DIRS"), {"/etc/xdg"})) {
        environment.configDirs.push_back(std::move(folder));
    }
    environment.dataDirs.push_back(EnvironmentPath("XDG_DATA_HOME", home / ".local/share"));
    for (auto& folder :
         SplitPathList(std::getenv("XDG_DATA_DIRS"), {"/usr/local/share", "/usr/share"})) {
        environment.dataDirs.push_back(std::move(folder));
    }
    environment.programDirs =
        SplitPathList(std::getenv("PATH"), {"/usr/local/bin", "/usr/bin", "/bin"});
    return environment;
}

namespace {

// The first installed application that a key file lists for the scheme under group.
std::optional<BrowserCommand> FirstListedApplication(const std::filesystem::path& list,
                                                     std::string_view group,
                                                     std::string_view scheme,
                                                     const DesktopEnvironment& environment) {
    if (!IsRegularFile(list)) {
        return std::nullopt;
    }
    const auto ids = ReadKeyFileValue(list, group, scheme);
    if (!ids) {
        return std::nullopt;
    }
    // The ids are in order of preference, and one that is not installed falls through to the next.
    // The empty piece after a closing semicolon is turned down by FindDesktopFile.
    for (const std::string& id : SplitByChar(';', *ids)) {
        if (auto command = CommandOfDesktopFile(TrimBlanks(id), environment)) {
            return command;
        }
    }
    return std::nullopt;
}

}  // namespace

std::optional<BrowserCommand> FindDesktopBrowser(const DesktopEnvironment& environment) {
    // BROWSER may hold several entries separated by colons; the first that resolves wins. An empty
    // variable yields no command and the search goes on.
    for (const std::string& entry : SplitByChar(':', environment.browserVariable)) {
        if (auto command = CommandOfBrowserVariable(entry, environment)) {
            return command;
        }
    }
    constexpr std::string_view kSchemes[] = {"x-scheme-handler/http", "x-scheme-handler/https"};
    // The scheme is the outer loop, so an http default in the last list is preferred to an https
    // default in the first.
    for (std::string_view scheme : kSchemes) {
        for (const auto& list : MimeappsFiles(environment)) {
            if (auto command =
                    FirstListedApplication(list, "Default Applications", scheme, environment)) {
                return command;
            }
        }
    }
    // No default chosen: an installed application that handles web addresses, then the
    // system's alternative for a web browser.
    for (std::string_view scheme : kSchemes) {
        for (const auto& dataDir : environment.dataDirs) {
            if (auto command = FirstListedApplication(dataDir / "applications" / "mimeinfo.cache",
                                                      "MIME Cache", scheme, environment)) {
                return command;
            }
        }
    }
    // Treated like a BROWSER entry of one word: it is looked up in programDirs, and the address
    // goes at the end.
    return CommandOfBrowserVariable("x-www-browser", environment);
}

std::optional<BrowserCommand> FindRegisteredBrowser() {
    return FindDesktopBrowser(DesktopEnvironment::FromProcessEnvironment());
}

bool OpenInBrowser(const std::string& address, ProgramLauncher& launcher,
                   const std::optional<BrowserCommand>& browser) {
    // The address is checked here as well as in the overload below, because callers can reach this
    // one directly with a browser of their own.
    if (!browser || !IsBrowsableAddress(address)) {
        return false;
    }
    return launcher.StartDetached(browser->program, browser->ArgumentsFor(address));
}

bool OpenInBrowser(const std::string& address, ProgramLauncher& launcher) {
    // Checked before the search, so that a refused address does not cost reading the environment
    // and the desktop files.
    if (!IsBrowsableAddress(address)) {
        return false;
    }
    return OpenInBrowser(address, launcher, FindRegisteredBrowser());
}

bool OpenWithDefaultHandler(const std::string& address, ProgramLauncher& launcher) {
    // The empty callback selects the detached start, in which the exit code is not reported.
    return OpenWithDefaultHandler(address, launcher, {});
}

bool OpenWithDefaultHandler(const std::string& address, ProgramLauncher& launcher,
                            std::function<void(int exitCode)> failed) {
    // Stricter than the check for a browser: an empty address is refused, since xdg-open needs
    // something to open.
    if (!IsWebOrMailAddress(address)) {
        return false;
    }
    // xdg-open asks the desktop for the handler of the address's kind.
    if (!failed) {
        return launcher.StartDetached("xdg-open", {address});
    }
    return launcher.StartWatched("xdg-open", {address}, std::move(failed));
}

}  // namespace pf

#include "engine/InsertCustomText.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "common/AtomicFileWriter.h"
#include "common/CommitQueue.h"
#include "common/Encoding.h"
#include "common/FileError.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "engine/OutputPath.h"
#include "engine/RunMessages.h"
#include "engine/Spintax.h"

namespace pf {

namespace {

template <typename Item>
void InsertAt(std::vector<Item>& items, std::size_t position, const std::string& text) {
    items.insert(items.begin() + static_cast<std::ptrdiff_t>(position), Item(text));
}

template <typename Item>
void InsertBlocks(std::vector<Item>& items, const JobSettings& settings) {
    std::vector<const std::string*> blocks;
    for (const std::string& block : settings.TextBlocks) {
        if (!IsBlankText(block)) {
            blocks.push_back(&block);
        }
    }
    if (blocks.empty()) {
        return;
    }
    // The blocks cut the list into blocks + 1 runs of `run` items, the rest going to the last.
    const std::size_t run = items.size() / (blocks.size() + 1);
    if (run == 0) {
        return;
    }
    for (std::size_t k = 0; k < blocks.size(); ++k) {
        InsertAt(items, (k + 1) * run + k, *blocks[k]);
    }
}

// The texts that go into an article: the chosen ones of header, middle text and footer, and
// the text blocks that are not blank.
std::vector<std::string*> InsertedTexts(JobSettings& settings) {
    std::vector<std::string*> texts;
    for (const auto& [chosen, text] : {std::pair{settings.InsertHeader, &settings.Header},
                                       std::pair{settings.InsertMiddle, &settings.Middle},
                                       std::pair{settings.InsertFooter, &settings.Footer}}) {
        if (chosen) {
            texts.push_back(text);
        }
    }
    for (std::string& block : settings.TextBlocks) {
        if (!IsBlankText(block)) {
            texts.push_back(&block);
        }
    }
    return texts;
}

// A text's bytes are as the window holds them: UTF-8 as typed, or Windows-1252 as a settings
// file of that encoding gave them. The article keeps its own encoding; one of ASCII letters
// only takes the texts', UTF-8 when they come in both.
TextEncoding WrittenEncoding(std::string_view article, const std::vector<std::string*>& texts) {
    if (!IsAscii(article)) {
        return DetectEncoding(article);
    }
    bool windows1252 = false;
    for (const std::string* text : texts) {
        if (!IsAscii(*text)) {
            if (DetectEncoding(*text) == TextEncoding::Utf8) {
                return TextEncoding::Utf8;
            }
            windows1252 = true;
        }
    }
    return windows1252 ? TextEncoding::Windows1252 : TextEncoding::Utf8;
}

// Puts the texts into the encoding; false, leaving them as they were, when it lacks a letter
// of one of them.
bool ConvertTexts(const std::vector<std::string*>& texts, TextEncoding to) {
    std::vector<std::string> converted;
    converted.reserve(texts.size());
    for (const std::string* text : texts) {
        std::optional<std::string> bytes = ConvertText(*text, DetectEncoding(*text), to);
        if (!bytes) {
            return false;
        }
        converted.push_back(std::move(*bytes));
    }
    for (std::size_t i = 0; i < texts.size(); ++i) {
        *texts[i] = std::move(converted[i]);
    }
    return true;
}

// The lines, each followed by CR LF, handed to the run's queue to write.
void WriteLines(const std::string& path, const std::vector<std::string_view>& lines,
                ByteOrderMark mark, CommitQueue& commits) {
    std::size_t size = 0;
    for (const std::string_view line : lines) {
        size += line.size() + 2;
    }
    std::string bytes;
    bytes.reserve(size);
    for (const std::string_view line : lines) {
        bytes.append(line);
        bytes.append("\r\n");
    }
    commits.Hand(path, std::move(bytes), mark);
}

}  // namespace

template <typename Item>
std::vector<Item> InsertTexts(std::vector<Item> items, const JobSettings& settings) {
    if (settings.InsertHeader) {
        InsertAt(items, settings.PlaceHeader && !items.empty() ? 1 : 0, settings.Header);
    }
    if (settings.InsertMiddle) {
        InsertAt(items, items.size() / 2, settings.Middle);
    }
    if (settings.InsertFooter) {
        items.push_back(settings.Footer);
    }
    InsertBlocks(items, settings);
    return items;
}

template std::vector<std::string> InsertTexts(std::vector<std::string>, const JobSettings&);
template std::vector<std::string_view> InsertTexts(std::vector<std::string_view>,
                                                   const JobSettings&);

namespace {

// Writes the article through the run's queue, its file not yet in place on return. Returns
// the file's path, or nothing when the article was left alone.
std::optional<std::string> InsertInto(const JobSettings& settings, const std::string& articlePath,
                                      RunContext& context, const ArticleOutput& output) {
    // An earlier article of the same name may have been written here.
    context.Commits().FinishIfPending(articlePath);
    if (!FileExists(articlePath)) {
        return std::nullopt;
    }
    const std::string name = FileNameOf(articlePath);
    TextFileContents file;
    try {
        file = ReadTextFile(articlePath);
    } catch (const FileError&) {
        if (KindOfFile(articlePath) == FileKind::Missing) {
            return std::nullopt;  // removed since it was looked at: as a missing article
        }
        throw;
    }
    std::string bytes = std::move(file.text);
    // Only a source article is spun: a swap's or a copy's braces are the text's own.
    if (!settings.Swap && !settings.Synonym) {
        FastRandom own(0);
        SpintaxError error;
        auto spun = SpinSourceArticle(
            std::move(bytes),
            context.RandomFor(own, kSpintaxDraws, std::hash<std::string>{}(articlePath)), error);
        if (!spun) {
            context.AddProblemLine(SpintaxNotProcessedMessage(name, error));
            context.ServiceUserInterface();
            return std::nullopt;
        }
        bytes = std::move(*spun);
    }
    // Views into the article: a long one is not held twice.
    std::vector<std::string_view> lines;
    ForEachLine(bytes, [&lines](std::string_view line) { lines.push_back(line); });
    if (lines.empty()) {
        return std::nullopt;
    }
    const struct {
        bool chosen;
        const char* what;
    } logged[] = {
        {settings.InsertHeader, "Header"},
        {settings.InsertMiddle, "Middle"},
        {settings.InsertFooter, "Footer"},
    };
    for (const auto& text : logged) {
        if (text.chosen) {
            context.AddLogLine(std::string(": Inserting ") + text.what + " in " + name);
            context.ServiceUserInterface();
        }
    }
    JobSettings inserted = settings;
    const std::vector<std::string*> texts = InsertedTexts(inserted);
    std::vector<std::string> inUtf8;
    // A file of a byte-order mark holds Unicode: the texts go into it as UTF-8.
    const TextEncoding encoding = file.mark == ByteOrderMark::None
                                      ? WrittenEncoding(UpToNul(bytes), texts)
                                      : DetectEncoding(UpToNul(bytes));
    if (!ConvertTexts(texts, encoding)) {
        // Only a Windows-1252 article lacks letters; in UTF-8 it keeps all of its own too.
        inUtf8.reserve(lines.size());
        for (std::string_view& line : lines) {
            line = inUtf8.emplace_back(DecodeToUtf8(line, TextEncoding::Windows1252));
        }
        ConvertTexts(texts, TextEncoding::Utf8);
        context.AddLogLine(InsertedTextNeedsUtf8Message(name));
        context.ServiceUserInterface();
    }
    if (!output.movedMessage.empty()) {
        MakeOutputFolder(output.folder);
        context.AddLogLine(output.movedMessage);
        context.ServiceUserInterface();
    }
    std::string path = OutputFilePath(output.folder, name);
    WriteLines(path, InsertTexts(std::move(lines), inserted), file.mark, context.Commits());
    return path;
}

}  // namespace

void InsertCustomText(const JobSettings& settings, const std::string& articlePath,
                      RunContext& context) {
    const SettledOnExit settled(context.Commits());
    InsertInto(settings, articlePath, context, {settings.OutputFolder, {}});
    context.FinishFiles();
}

std::vector<std::string> InsertCustomTextOfAll(const JobSettings& settings,
                                               const std::vector<std::string>& articles,
                                               RunContext& context,
                                               const std::vector<ArticleOutput>* outputs) {
    const SettledOnExit settled(context.Commits());
    std::vector<std::string> written;
    std::unordered_set<std::string> seen;
    for (std::size_t i = 0; i < articles.size(); ++i) {
        const std::string& article = articles[i];
        const ArticleOutput output =
            outputs != nullptr ? (*outputs)[i] : ArticleOutput{settings.OutputFolder, {}};
        if (std::optional<std::string> path = InsertInto(settings, article, context, output);
            path && seen.insert(*path).second) {
            written.push_back(std::move(*path));
        }
        context.WhenFilesPlaced([&context] { context.Progress().Advance(); });
    }
    context.FinishFiles();
    return written;
}

}  // namespace pf

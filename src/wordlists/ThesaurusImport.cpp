/*
 * Merges the synonym groups of a thesaurus into a word list in two steps: the first works out the
 * complete new list in memory, the second sorts and writes it. Preparation reads the list, decodes
 * and groups the thesaurus text, then merges the two by comparing lookup keys. The prepared value
 * carries the lines, the counts and the file's mark, so a caller can look at the counts and drop
 * it with the list file untouched.
 */
#include "wordlists/ThesaurusImport.h"

#include <unordered_set>

#include "common/CaseFolding.h"
#include "common/FileError.h"
#include "common/StringUtils.h"
#include "common/TextFile.h"
#include "wordlists/GroupLine.h"
#include "wordlists/SortedCheckList.h"

namespace pf {

namespace {

std::string PathText(const std::filesystem::path& path) {
    return path.string();
}

std::string NoFunctionWordsNotice(const std::string& language) {
    const std::string consequence =
        "so articles, pronouns and other function words may be among the groups imported.";
    if (language.empty()) {
        return "The thesaurus's file name (th_xx_YY.dat, th_xx.dat or thes_xx.dat) does not "
               "tell its language, and no function-word list was used, " +
               consequence;
    }
    return "There is no function-word list for the language \"" + language + "\", " + consequence;
}

}  // namespace

MergedList MergeThesaurusGroups(std::vector<std::string> listLines, TextEncoding listEncoding,
                                const std::vector<std::vector<std::string>>& groups) {
    // Holds the words of the list alone and doesn't grow as groups are added, so two thesaurus
    // groups may share members with each other.
    std::unordered_set<std::string> held;
    for (const auto& line : listLines) {
        for (const auto& member : SplitByChar('/', line)) {
            held.insert(LookupKey(member, listEncoding));
        }
    }
    MergedList merged;
    merged.lines = std::move(listLines);
    for (const auto& group : groups) {
        // The empty test comes first because front() needs an element.
        if (group.empty() || held.count(LookupKey(group.front(), TextEncoding::Utf8)) > 0) {
            ++merged.result.skipped;
            continue;
        }
        std::vector<std::string> kept;
        for (const auto& member : group) {
            if (held.count(LookupKey(member, TextEncoding::Utf8)) == 0) {
                kept.push_back(member);
            }
        }
        std::optional<std::string> line;
        // With "big/large" in the list, the group huge, large, vast becomes "huge/vast", while
        // huge, large keeps one word and is skipped.
        if (kept.size() >= 2) {
            line = EncodeFromUtf8(JoinGroup(kept), listEncoding);
        }
        // Empty both for too few words and for text the encoding can't hold. Each group counts
        // once, so added plus skipped equals the number of groups.
        if (!line) {
            ++merged.result.skipped;
            continue;
        }
        merged.lines.push_back(std::move(*line));
        ++merged.result.added;
    }
    return merged;
}

// The code must match exactly: "DE" or "de_AT" gives false.
bool WritesNounsWithCapitals(std::string_view language) {
    return language == "de" || language == "lb";  // German, Luxembourgish
}

PreparedThesaurusImport PrepareThesaurusImport(const ThesaurusImportRequest& request) {
    // Calling an empty std::function throws, so the callback is tested first.
    const auto report = [&request](double done) {
        if (request.progress) {
            request.progress(done);
        }
    };
    report(0.0);
    const std::string language = StopWords::LanguageOfThesaurus(request.thesaurus);
    StopWords stopWords = StopWords::ForLanguage(language);
    if (request.stopWordsFile) {
        stopWords.AddFile(*request.stopWordsFile);
    }
    const bool functionWordsKnown = request.stopWordsFile || StopWords::Carries(language);
    ThesaurusGroupOptions options;
    options.keepCapitals = WritesNounsWithCapitals(language);
    options.preferredSense = request.preferredSense;

    // The list is read before the long work, so a list that cannot be read stops it early.
    std::error_code error;
    // A failed check counts as existing, so the read is still tried; taking the list for missing
    // would start from no lines and could replace the user's file.
    const bool listExists = std::filesystem::exists(request.list, error) || error;
    const TextFileContents listFile = listExists ? ReadTextFile(request.list) : TextFileContents();
    const std::string& listBytes = listFile.text;
    const TextEncoding listEncoding = DetectEncoding(UpToNul(listBytes));

    std::vector<std::vector<std::string>> groups;
    try {
        const std::string body = DecodeThesaurus(ReadFileBytes(request.thesaurus));
        // Grouping fills the span from 0.05 to 0.85; half done reports 0.45.
        groups = BuildThesaurusGroups(body, stopWords, options,
                                      [&report](double done) { report(0.05 + 0.8 * done); });
    } catch (const ThesaurusError& error) {
        throw ThesaurusError(PathText(request.thesaurus) + ": " + error.what());
    }

    MergedList merged = MergeThesaurusGroups(SplitLines(listBytes), listEncoding, groups);
    groups.clear();
    report(0.9);
    if (!functionWordsKnown) {
        merged.result.notice = NoFunctionWordsNotice(language);
    }
    return {request.list, std::move(merged.lines), merged.result, listFile.mark};
}

void WritePreparedImport(PreparedThesaurusImport prepared) {
    // The mark has to be set before the save that writes it.
    SortedCheckList sorted;
    sorted.Assign(std::move(prepared.lines));
    sorted.SetFileMark(prepared.listMark);
    sorted.SaveToFile(prepared.list);
}

ThesaurusImportResult ImportThesaurus(const ThesaurusImportRequest& request) {
    PreparedThesaurusImport prepared = PrepareThesaurusImport(request);
    // Copied before the move below, which may leave the notice in `prepared` empty.
    const ThesaurusImportResult result = prepared.result;
    WritePreparedImport(std::move(prepared));
    if (request.progress) {
        // Full progress is reported only once the write has succeeded.
        request.progress(1.0);
    }
    return result;
}

}  // namespace pf

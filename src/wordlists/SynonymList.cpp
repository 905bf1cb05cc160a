#include "wordlists/SynonymList.h"

#include "common/FileError.h"
#include "common/TextFile.h"

namespace pf {

SynonymList::SynonymList(std::filesystem::path appFolder, StoreSynFileNameFunction storeSynFileName)
    : appFolder_(std::move(appFolder)), storeSynFileName_(std::move(storeSynFileName)) {}

std::string SynonymList::DefaultPath() const {
    return (appFolder_ / "synonyms.syn").string();
}

void SynonymList::SetStoreSynFileName(StoreSynFileNameFunction storeSynFileName) {
    storeSynFileName_ = std::move(storeSynFileName);
}

void SynonymList::LoadIfExists() {
    groups_.Clear();
    unread_ = true;
    ByteOrderMark mark = ByteOrderMark::None;
    groups_.Assign(ReadTextLinesIfExists(synonymListPath_, &mark));
    groups_.SetFileMark(mark);
    unread_ = false;
}

void SynonymList::StartupLoad(const std::string& synFileNameFromBranding) {
    synonymListPath_ = synFileNameFromBranding.empty() ? DefaultPath() : synFileNameFromBranding;
    LoadIfExists();
}

void SynonymList::SwitchSynonymList(const std::string& path) {
    AdoptSwitch(PrepareSwitch(path));
}

SynonymList::PreparedSwitch SynonymList::PrepareSwitch(const std::string& path) const {
    // The new file is read before anything changes: if it cannot be read, the current list
    // stays in force.
    PreparedSwitch prepared;
    prepared.path = path.empty() ? DefaultPath() : path;
    ByteOrderMark mark = ByteOrderMark::None;
    prepared.groups.Assign(ReadTextLinesIfExists(prepared.path, &mark));
    prepared.groups.SetFileMark(mark);
    return prepared;
}

void SynonymList::AdoptSwitch(PreparedSwitch prepared) {
    // Recording the path for the next start comes last, so a failure there still leaves path
    // and groups of the same file, and no later save can write one file's groups over another.
    synonymListPath_ = std::move(prepared.path);
    unread_ = false;
    groups_ = std::move(prepared.groups);
    if (storeSynFileName_) {
        storeSynFileName_(synonymListPath_);
    }
}

void SynonymList::SaveSynonymList() const {
    if (unread_) {
        throw FileError::UnreadNotOverwritten(synonymListPath_);
    }
    groups_.SaveToFile(synonymListPath_);
}

}  // namespace pf

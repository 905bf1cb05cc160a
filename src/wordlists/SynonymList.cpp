#include "wordlists/SynonymList.h"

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
    groups_.Assign(ReadTextLinesIfExists(synonymListPath_));
}

void SynonymList::StartupLoad(const std::string& synFileNameFromBranding) {
    synonymListPath_ = synFileNameFromBranding.empty() ? DefaultPath() : synFileNameFromBranding;
    LoadIfExists();
}

void SynonymList::SwitchSynonymList(const std::string& path) {
    synonymListPath_ = path.empty() ? DefaultPath() : path;
    if (storeSynFileName_) {
        storeSynFileName_(synonymListPath_);
    }
    LoadIfExists();
}

void SynonymList::SaveSynonymList() const {
    groups_.SaveToFile(synonymListPath_);
}

}  // namespace pf

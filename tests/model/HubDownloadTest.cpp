/*
 * Runs DownloadModel against a fake hub and checks the cache it leaves, the requests it made and
 * the messages it gave. The fixture offers a model of three files and prepares a request with a
 * temporary cache, a recording observer and a cancel flag. A test changes the hub or the request,
 * downloads, then looks at the disk, the hub's request log or the observer. Some tests download
 * twice into one cache, where the first run makes the state the second is judged on.
 */
#include "model/HubDownload.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <mutex>

#include "FakeHub.h"
#include "LocalHttpServer.h"
#include "model/ModelError.h"
#include "support/TempDir.h"

namespace pf {
namespace {

namespace fs = std::filesystem;
using test::EtagStyle;
using test::FakeHub;

constexpr const char* kModel = "org/tiny-bert";

// Bytes that differ at every position, so that a piece put in the wrong place shows.
std::string Weights(std::size_t size) {
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) {
        // The product alone would repeat every 256 bytes, as only the low byte is kept. The second
        // term shifts the pattern: position 0 gives 0, while position 256 gives 0 + 1 = 1, so a
        // piece moved by 256 bytes is noticed.
        bytes[i] = static_cast<char>((i * 7919 + i / 251) & 0xff);
    }
    return bytes;
}

const std::string kConfig = "{\"model_type\": \"bert\", \"hidden_size\": 8}";
const std::string kVocab = "[PAD]\n[UNK]\n[CLS]\n[SEP]\n[MASK]\nthe\n";
const std::string kTokenizer = "{\"version\": \"1.0\"}";

// Keeps what a download reports so that a test can read it afterwards, and can set a cancel flag
// at a chosen byte count. The mutex guards both lists, so reports may come from another thread
// than the one reading them.
class RecordingObserver : public DownloadObserver {
public:
    void ShowProgress(const DownloadProgress& progress) override {
        std::lock_guard lock(mutex_);
        progress_.push_back(progress);
        // The flag is set from inside a progress report, which ties the cancel to bytes received
        // and not to time. Without a call to CancelAfter the limit is empty and nothing is
        // cancelled.
        if (cancelAfterBytes_ && progress.doneBytes >= *cancelAfterBytes_ && cancel_ != nullptr) {
            cancel_->store(true);
        }
    }
    void ShowNote(const std::string& note) override {
        std::lock_guard lock(mutex_);
        notes_.push_back(note);
    }
    // Takes no lock, so call it before the download starts. The flag is not owned and has to
    // outlive the reports.
    void CancelAfter(std::uint64_t bytes, std::atomic<bool>* cancel) {
        cancelAfterBytes_ = bytes;
        cancel_ = cancel;
    }
    // Gives a copy made under the lock, so the caller can walk through it while more reports come
    // in.
    std::vector<DownloadProgress> progress() const {
        std::lock_guard lock(mutex_);
        return progress_;
    }
    std::string Notes() const {
        std::lock_guard lock(mutex_);
        std::string all;
        for (const auto& note : notes_) {
            all += note + "\n";
        }
        return all;
    }

private:
    mutable std::mutex mutex_;
    std::vector<DownloadProgress> progress_;
    std::vector<std::string> notes_;
    std::optional<std::uint64_t> cancelAfterBytes_;
    std::atomic<bool>* cancel_ = nullptr;
};

// Each test gets its own hub, cache and request. `request_` points at `observer_` and `cancel_`,
// which are declared before it and so are destroyed after it.
class HubDownloadTest : public ::testing::Test {
protected:
    // 300,000 bytes leave room for the cuts, parts and holds the tests place at 50,000, 100,000
    // and 123,456. The weights' blob is named by SHA-256 and those of the small files by git
    // SHA-1, so both kinds of hash are covered.
    HubDownloadTest() : weights_(Weights(300'000)) {
        hub_.AddFile(kModel, "config.json", kConfig, EtagStyle::Git);
        hub_.AddFile(kModel, "model.safetensors", weights_, EtagStyle::Lfs);
        hub_.AddFile(kModel, "vocab.txt", kVocab, EtagStyle::Git);
        request_.name = kModel;
        request_.cache = cache_.path();
        // A new request takes its hub settings from the environment. The reset keeps a variable
        // such as HF_HUB_OFFLINE on the test machine from deciding the outcome.
        request_.hub = HubSettings{};
        request_.hub.endpoint = hub_.Endpoint();
        request_.observer = &observer_;
        request_.cancel = &cancel_;
    }

    fs::path ModelFolder() const { return cache_.path() / "models--org--tiny-bert"; }
    fs::path Blob(const std::string& name) const { return ModelFolder() / "blobs" / name; }
    fs::path Snapshot() const { return ModelFolder() / "snapshots" / hub_.commit(); }

    // Gives the text of the ModelError a download ends with. A download that succeeds gives "(no
    // error)", so a search for the expected words fails with a readable message.
    std::string DownloadError() {
        try {
            DownloadModel(request_);
        } catch (const ModelError& error) {
            return error.what();
        }
        return "(no error)";
    }

    FakeHub hub_;
    test::TempDir cache_;
    std::string weights_;
    RecordingObserver observer_;
    std::atomic<bool> cancel_{false};
    HubDownloadRequest request_;
};

TEST_F(HubDownloadTest, FillsTheCacheAsTheHubsToolsLayItOut) {
    hub_.AddFile(kModel, "tokenizer.json", kTokenizer, EtagStyle::None);
    const fs::path snapshot = DownloadModel(request_);

    EXPECT_EQ(snapshot, Snapshot());
    EXPECT_EQ(test::ReadBytes(ModelFolder() / "refs" / "main"), hub_.commit());
    EXPECT_EQ(test::ReadBytes(Blob(FakeHub::Sha256(weights_))), weights_);
    EXPECT_EQ(test::ReadBytes(Blob(FakeHub::GitSha1(kConfig))), kConfig);
    // A file the hub gave no ETag is named by its git blob SHA-1, as the hub would name it.
    EXPECT_EQ(test::ReadBytes(Blob(FakeHub::GitSha1(kTokenizer))), kTokenizer);
    // The first pair spells out its type because the type of the whole list is deduced from it;
    // the bare braces after it could not supply one.
    for (const auto& [file, blob] :
         {std::pair<std::string, std::string>{"model.safetensors", FakeHub::Sha256(weights_)},
          {"config.json", FakeHub::GitSha1(kConfig)},
          {"tokenizer.json", FakeHub::GitSha1(kTokenizer)}}) {
        ASSERT_TRUE(fs::is_symlink(snapshot / file)) << file;
        EXPECT_EQ(fs::read_symlink(snapshot / file), fs::path("../../blobs") / blob) << file;
    }
    // The hub has no merges.txt, and a file the model can do without leaves neither an error nor
    // an empty entry.
    EXPECT_FALSE(fs::exists(snapshot / "merges.txt"));
    EXPECT_EQ(FindCachedModel(kModel, cache_.path()), snapshot);
    // Finished blobs are named by a bare hash, so an extension such as ".incomplete" marks a part
    // that was not cleared away.
    for (const auto& entry : fs::directory_iterator(ModelFolder() / "blobs")) {
        EXPECT_EQ(entry.path().extension(), "") << "left behind: " << entry.path();
    }

    // Every file after the first is asked for at the commit main stood at.
    for (const auto& get : hub_.Gets()) {
        EXPECT_NE(get.path.find("/resolve/" + hub_.commit() + "/"), std::string::npos) << get.path;
    }
    const auto progress = observer_.progress();
    ASSERT_FALSE(progress.empty());
    EXPECT_EQ(progress.back().doneBytes, progress.back().totalBytes);
    // At least, not exactly, because tokenizer.json was added above and is not in this sum.
    EXPECT_GE(progress.back().totalBytes, weights_.size() + kConfig.size() + kVocab.size());
}

TEST_F(HubDownloadTest, AModelAlreadyThereIsNotFetchedAgain) {
    DownloadModel(request_);
    const std::size_t getsBefore = hub_.Gets().size();
    EXPECT_EQ(DownloadModel(request_), Snapshot());
    EXPECT_EQ(hub_.Gets().size(), getsBefore) << "only heads the second time";
    EXPECT_NE(observer_.Notes().find("model.safetensors: already in the cache"), std::string::npos)
        << observer_.Notes();
}

TEST_F(HubDownloadTest, ACutConnectionIsTakenUpWhereItBrokeOff) {
    // Two downloads of the weights are cut off at byte 100,000 of the file; the third may finish.
    hub_.CutDownloads(kModel, "model.safetensors", 2, 100'000);
    DownloadModel(request_);
    EXPECT_EQ(test::ReadBytes(Blob(FakeHub::Sha256(weights_))), weights_);

    std::vector<std::string> ranges;
    for (const auto& get : hub_.Gets()) {
        if (get.path.ends_with("model.safetensors")) {
            ranges.push_back(get.range);
        }
    }
    // The first request asks for the whole file and gets 100,000 bytes. The second asks for the
    // rest but is cut before a new byte arrives, so the third asks from the same offset and brings
    // the remaining 200,000.
    const std::vector<std::string> expected = {"", "bytes=100000-", "bytes=100000-"};
    EXPECT_EQ(ranges, expected) << "the second cut one sent nothing new" << observer_.Notes();
}

TEST_F(HubDownloadTest, APartLeftByAnEarlierDownloadIsResumed) {
    const fs::path incomplete = Blob(FakeHub::Sha256(weights_) + ".incomplete");
    fs::create_directories(incomplete.parent_path());
    // The stream is a temporary that closes at the end of this statement, so the part is fully on
    // disk before the download looks for it.
    std::ofstream(incomplete, std::ios::binary) << weights_.substr(0, 123'456);

    DownloadModel(request_);
    EXPECT_EQ(test::ReadBytes(Blob(FakeHub::Sha256(weights_))), weights_);
    EXPECT_FALSE(fs::exists(incomplete));
    bool resumed = false;
    for (const auto& get : hub_.Gets()) {
        // Offsets count from zero: a part of 123,456 bytes ends at offset 123,455, so the first
        // missing byte is 123,456.
        resumed = resumed || get.range == "bytes=123456-";
    }
    EXPECT_TRUE(resumed);
}

TEST_F(HubDownloadTest, AFileThatFailsItsHashIsRefusedAndNothingIsLeftInPlace) {
    // The bytes arrive whole and only the announced hash is wrong, so nothing but the hash check
    // can refuse them.
    hub_.AddFile(kModel, "model.safetensors", weights_, EtagStyle::Wrong);
    const std::string message = DownloadError();
    EXPECT_NE(message.find("model.safetensors"), std::string::npos) << message;
    EXPECT_NE(message.find("does not match its hash"), std::string::npos) << message;

    EXPECT_FALSE(fs::exists(Snapshot() / "model.safetensors"));
    EXPECT_FALSE(fs::exists(ModelFolder() / "refs" / "main"));
    for (const auto& entry : fs::directory_iterator(ModelFolder() / "blobs")) {
        EXPECT_NE(entry.path().filename(), FakeHub::Sha256(weights_));
        EXPECT_NE(entry.path().extension(), ".incomplete") << entry.path();
        // The contents are compared too, because a wrong ETag could leave the refused bytes under
        // a name that is not their real hash.
        EXPECT_NE(test::ReadBytes(entry.path()), weights_) << entry.path();
    }
    EXPECT_FALSE(FindCachedModel(kModel, cache_.path()).has_value());
}

TEST_F(HubDownloadTest, ABodyLongerThanAnnouncedIsRefused) {
    // The hub says 1,000 bytes and sends 300,000, so the download has to stop on the size, before
    // the hash is of any use.
    hub_.AnnounceSize(kModel, "model.safetensors", 1000);
    const std::string message = DownloadError();
    EXPECT_NE(message.find("more than"), std::string::npos) << message;
    EXPECT_FALSE(fs::exists(Snapshot() / "model.safetensors"));
}

TEST_F(HubDownloadTest, CancelEndsADownloadThatWaitsAndLeavesNothingInPlace) {
    // The hub sends part of the weights and then nothing: only the Cancel can end it.
    hub_.HoldDownloads(kModel, "model.safetensors", 50'000);
    // Progress counts the whole model, and config.json is complete before the weights begin. Its
    // 40 bytes are therefore added: at 50,040 the held part has arrived in full, which the length
    // check at the end relies on.
    observer_.CancelAfter(kConfig.size() + 50'000, &cancel_);
    EXPECT_THROW(DownloadModel(request_), DownloadCancelled);

    EXPECT_FALSE(fs::exists(Blob(FakeHub::Sha256(weights_))));
    EXPECT_FALSE(fs::exists(Snapshot() / "model.safetensors"));
    EXPECT_FALSE(fs::exists(ModelFolder() / "refs" / "main"));
    // What came in stays for the next download to take up.
    EXPECT_EQ(test::ReadBytes(Blob(FakeHub::Sha256(weights_) + ".incomplete")),
              weights_.substr(0, 50'000));
}

TEST_F(HubDownloadTest, OfflineMakesNoRequest) {
    request_.hub.offline = true;
    // The cache is still empty here, so being offline has to end in an error that names both the
    // variable and the model.
    std::string message = DownloadError();
    EXPECT_NE(message.find("HF_HUB_OFFLINE"), std::string::npos) << message;
    EXPECT_NE(message.find(kModel), std::string::npos) << message;
    EXPECT_TRUE(hub_.Requests().empty());

    request_.hub.offline = false;
    // Filling the cache online first lets the second half show that offline mode serves a complete
    // model without asking the hub.
    DownloadModel(request_);
    const std::size_t requests = hub_.Requests().size();
    request_.hub.offline = true;
    EXPECT_EQ(DownloadModel(request_), Snapshot());
    EXPECT_EQ(hub_.Requests().size(), requests);
}

TEST_F(HubDownloadTest, NoConnectionNamesTheHostAndACachedModelStillServes) {
    request_.hub.endpoint = test::RefusingUrl("");
    const std::string message = DownloadError();
    EXPECT_NE(message.find("127.0.0.1"), std::string::npos) << message;
    // The first letter is left out so that both "Connect" and "connect" match.
    EXPECT_NE(message.find("onnect"), std::string::npos) << "curl's reason: " << message;

    // The real endpoint is needed once to fill the cache; after that a refused connection must
    // lead to the cached copy and a note, not an error.
    request_.hub.endpoint = hub_.Endpoint();
    DownloadModel(request_);
    request_.hub.endpoint = test::RefusingUrl("");
    EXPECT_EQ(DownloadModel(request_), Snapshot());
    EXPECT_NE(observer_.Notes().find("using the copy in"), std::string::npos) << observer_.Notes();
}

TEST_F(HubDownloadTest, WithoutACommitHeaderTheModelsDescriptionNamesIt) {
    hub_.SendCommitHeader(false);
    // The commit is part of the snapshot's path, so equal paths show that the right commit was
    // found without the header.
    EXPECT_EQ(DownloadModel(request_), Snapshot());
    bool asked = false;
    for (const auto& request : hub_.Requests()) {
        asked = asked || request.path == std::string("/api/models/") + kModel;
    }
    EXPECT_TRUE(asked);
}

TEST_F(HubDownloadTest, LargeFilesFollowTheHubsRedirectOnlyToHttpsOrItself) {
    hub_.RedirectLfs("");  // to this hub's own storage path, the ETag in X-Linked-Etag
    EXPECT_EQ(DownloadModel(request_), Snapshot());
    EXPECT_EQ(test::ReadBytes(Blob(FakeHub::Sha256(weights_))), weights_);

    // The first cache already holds the weights, so a new one is needed to make the download
    // follow the redirect again.
    test::TempDir otherCache;
    request_.cache = otherCache.path();
    // "localhost" is another origin than "127.0.0.1", and plain http.
    hub_.RedirectLfs("http://localhost:" + hub_.Endpoint().substr(hub_.Endpoint().rfind(':') + 1));
    const std::string message = DownloadError();
    EXPECT_NE(message.find("not https"), std::string::npos) << message;
}

TEST_F(HubDownloadTest, AMissingModelOrWeightsSaySo) {
    request_.name = "org/absent";
    std::string message = DownloadError();
    EXPECT_NE(message.find("has no model \"org/absent\""), std::string::npos) << message;

    request_.name = "org/torch-only";
    // This model exists and has a config, so the error has to be about its weights and not about
    // an unknown model.
    hub_.AddFile("org/torch-only", "config.json", kConfig, EtagStyle::Git);
    message = DownloadError();
    EXPECT_NE(message.find("no model.safetensors"), std::string::npos) << message;
    EXPECT_NE(message.find("safetensors format"), std::string::npos) << message;

    // Counted just before the bad name is tried, to show that it is refused before a request goes
    // out.
    const std::size_t requests = hub_.Requests().size();
    request_.name = "../escape";
    message = DownloadError();
    EXPECT_NE(message.find("not a model name"), std::string::npos) << message;
    EXPECT_EQ(hub_.Requests().size(), requests) << "nothing asked for the bad name";
}

}  // namespace
}  // namespace pf

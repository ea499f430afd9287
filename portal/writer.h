// The one thread that writes to the store. Score posts that arrive while a
// commit is under way wait for the next one and go in together, in one
// transaction: one sync to disk for many posts (a group commit), and every
// post answered only once its transaction is committed. Proofs are written
// one at a time between the batches, in the order they came.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <variant>

#include "portal/store.h"

namespace kestrimo::portal {

class Writer {
public:
    // The post's rank, or nullopt and why it was not stored.
    using ScoreDone = std::function<void(std::optional<int> rank, const std::string& error)>;
    using ProofDone = std::function<void(std::optional<StoredProof> stored, const std::string& error)>;

    explicit Writer(Store& store, std::size_t maxBatch = 512, std::size_t maxWaiting = 20'000);
    // Finishes.
    ~Writer();
    // Writes what is waiting, then stops; takes nothing more.
    void finish();
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Each false, and `done` not called, when too many writes already wait.
    bool add(ScorePost post, ScoreDone done);
    bool add(ProofRecord proof, ProofDone done);

private:
    struct ScoreJob {
        ScorePost post;
        ScoreDone done;
    };
    struct ProofJob {
        ProofRecord proof;
        ProofDone done;
    };
    using Job = std::variant<ScoreJob, ProofJob>;

    bool push(Job job);
    void run();
    void writeScores(std::vector<ScoreJob>& jobs);
    void writeProof(ProofJob& job);

    Store& store_;
    std::size_t maxBatch_, maxWaiting_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<Job> waiting_;
    bool stopping_ = false;
    std::thread thread_;
};

}  // namespace kestrimo::portal

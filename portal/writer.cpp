/*
 * Queues jobs from callers under one mutex and lets a single background thread carry them to the
 * store. That thread takes work off the front while locked, then writes and calls back with the
 * lock released, so callers can go on queueing during a commit. Stopping refuses new jobs but
 * drains those already queued before the join.
 */
#include "portal/writer.h"

#include <utility>

namespace kestrimo::portal {

// thread_ is declared last, so the mutex, queue and flag exist before run() uses them.
Writer::Writer(Store& store, std::size_t maxBatch, std::size_t maxWaiting)
    : store_(store), maxBatch_(maxBatch), maxWaiting_(maxWaiting), thread_([this] { run(); }) {}

Writer::~Writer() { finish(); }

void Writer::finish() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // A second call, such as the destructor's after an explicit finish(), finds nothing to join.
    if (thread_.joinable()) thread_.join();
}

bool Writer::add(ScorePost post, ScoreDone done) { return push(ScoreJob{std::move(post), std::move(done)}); }

bool Writer::add(ProofRecord proof, ProofDone done) { return push(ProofJob{std::move(proof), std::move(done)}); }

bool Writer::push(Job job) {
    {
        std::lock_guard lock(mutex_);
        if (waiting_.size() >= maxWaiting_ || stopping_) return false;
        waiting_.push_back(std::move(job));
    }
    wake_.notify_one();
    return true;
}

void Writer::run() {
    std::vector<ScoreJob> scores;
    for (;;) {
        std::optional<ProofJob> proof;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [&] { return stopping_ || !waiting_.empty(); });
            if (waiting_.empty()) return;  // stopping, and all written
            // The score posts at the front go together; a proof goes alone.
            if (auto* p = std::get_if<ProofJob>(&waiting_.front())) {
                proof = std::move(*p);
                waiting_.pop_front();
            } else {
                // Stopping at the first proof keeps the order of arrival: score, score, proof,
                // score becomes a batch of two, the proof, then a batch of one.
                while (!waiting_.empty() && scores.size() < maxBatch_ &&
                       std::holds_alternative<ScoreJob>(waiting_.front())) {
                    scores.push_back(std::move(std::get<ScoreJob>(waiting_.front())));
                    waiting_.pop_front();
                }
            }
        }
        if (proof) writeProof(*proof);
        if (!scores.empty()) writeScores(scores);
        scores.clear();
    }
}

void Writer::writeScores(std::vector<ScoreJob>& jobs) {
    std::vector<ScorePost> posts;
    posts.reserve(jobs.size());
    for (const auto& j : jobs) posts.push_back(j.post);
    std::vector<int> ranks;
    std::string error;
    try {
        ranks = store_.addScores(posts);
    } catch (const std::exception& e) {
        error = e.what();
    }
    // Ranks are matched to jobs by index, so addScores must return one per post, in order.
    for (std::size_t i = 0; i < jobs.size(); ++i) {
        if (error.empty())
            jobs[i].done(ranks[i], {});
        else
            jobs[i].done(std::nullopt, error);
    }
}

void Writer::writeProof(ProofJob& job) {
    std::optional<StoredProof> stored;
    std::string error;
    try {
        stored = store_.addProof(job.proof);
    } catch (const std::exception& e) {
        error = e.what();
    }
    job.done(stored, error);
}

}  // namespace kestrimo::portal

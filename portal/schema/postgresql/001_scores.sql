-- The games proven by their replays, and every score post as it came. A
-- post a proof claims is shown with the proof; score_counts holds how many
-- posts each score of a game has, so that a rank is a sum over the scores
-- above it and not a count over every post.
CREATE TABLE proofs (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    game_id INTEGER NOT NULL,
    score BIGINT NOT NULL,
    ran INTEGER NOT NULL,
    name TEXT NOT NULL,
    replay TEXT NOT NULL,
    random TEXT NOT NULL,
    game_start BIGINT NOT NULL,
    end_tick BIGINT NOT NULL,
    movie TEXT NOT NULL,
    address TEXT NOT NULL,
    received_at BIGINT NOT NULL,
    cpu_us BIGINT NOT NULL
);
-- One proof for one game: a seed and the tick the game began on.
CREATE UNIQUE INDEX proofs_game ON proofs (game_id, random, game_start);
CREATE INDEX proofs_board ON proofs (game_id, score DESC, received_at);

CREATE TABLE scores (
    id BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,
    game_id INTEGER NOT NULL,
    score BIGINT NOT NULL,
    ran INTEGER NOT NULL,
    bubi1 TEXT NOT NULL,
    bubi2 TEXT NOT NULL,
    user_id TEXT NOT NULL,
    address TEXT NOT NULL,
    received_at BIGINT NOT NULL,
    proof_id BIGINT REFERENCES proofs (id)
);
CREATE INDEX scores_unclaimed ON scores (game_id, score DESC, received_at) WHERE proof_id IS NULL;
CREATE INDEX scores_received ON scores (received_at);

CREATE TABLE score_counts (
    game_id INTEGER NOT NULL,
    score BIGINT NOT NULL,
    n BIGINT NOT NULL,
    PRIMARY KEY (game_id, score)
);

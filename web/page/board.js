// The page's side of the score portal (portal/README.md): once the movie's
// own score post is answered, the finished game's replay goes to the
// portal's /all/replay.php with the score the movie posted and the name
// the player gave for the board (empty: anonymous); the portal proves the
// score by playing the replay again. The movie's post is not changed.
const kNameKey = 'kestrimo.boardName';

export class Board {
  // `host` as the game takes it ('' for none); `origin` when the page is
  // served by that portal.
  constructor(host, status) {
    this.host = host;
    this.status = status;
    this.sameOrigin = host !== '' && host === location.host;
    this.root = host === '' ? '' : this.sameOrigin ? '/' : `http://${host}/`;
    this.pending = null;  // a score post made and not yet answered
  }

  get set() { return this.host !== ''; }
  static get playerName() { return (localStorage.getItem(kNameKey) || '').slice(0, 64); }
  static set playerName(value) { localStorage.setItem(kNameKey, value); }

  // The movie has posted `fields` (form-encoded); the replay of its game
  // comes once the tick that posted has run (see gameText).
  posted(body) {
    if (!this.set) return null;
    const score = new URLSearchParams(body).get('score') || '';
    this.pending = { score, replay: null, answered: false };
    return this.pending;
  }

  // After each run of ticks: the replay of the game that posted, taken once.
  gameText(readReplay) {
    if (this.pending && this.pending.replay === null) {
      this.pending.replay = readReplay();
      this.maybeSend();
    }
  }

  // The movie's post was answered, whatever the answer.
  answered(post) {
    post.answered = true;
    this.maybeSend();
  }

  maybeSend() {
    const p = this.pending;
    if (!p || p.replay === null || !p.answered) return;
    this.pending = null;
    if (!p.replay) return;
    this.send(p.replay, p.score);
  }

  async send(replay, score) {
    const fields = { replay, score };
    const name = Board.playerName;
    if (name) fields.name = name;
    const url = this.sameOrigin ? '/all/replay.php' : `http://${this.host}/all/replay.php`;
    let answer;
    try {
      const response = await fetch(url, {
        method: 'POST', body: new URLSearchParams(fields).toString(), cache: 'no-store', redirect: 'manual',
        headers: { 'Content-Type': 'application/x-www-form-urlencoded' },
      });
      const reply = new URLSearchParams((await response.text()).slice(0, 4096));
      if (response.status === 200 && reply.get('result') === 'proven') {
        answer = `proven: ${reply.get('score')}, rank ${reply.get('rank')}`;
      } else if (response.status === 422) {
        answer = `refused: ${reply.get('reason') || 'the portal could not prove the replay'}`;
      } else {
        answer = `not taken (HTTP ${response.status})`;
      }
    } catch (e) {
      answer = `not sent: ${e.message}`;
    }
    this.status.board = answer;
    console.log(`kestrimo: the game's replay on the board: ${answer}`);
    const line = document.getElementById('board-answer');
    if (line) line.textContent = answer;
  }
}

// The movie's fixed character ids, by name: first every one that game code
// binds to (the builder refuses to write a movie that lacks one of them, or
// holds it as the wrong kind of character, and the player refuses to load
// such a movie, so a script never binds to an id that is not there), then
// the sounds and bitmaps the builder defines at ids of their own. Art no one
// names takes fresh ids from 1000 up as the builder defines it.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "game/player/character_kind.h"

namespace kestrimo::game {

using player::CharacterKind;

// Ties a character id to the kind it must have and a readable label, so that the ids below serve
// both as constants for scripts and as rows to hold a movie against. The constants in the
// character namespace give each id its one value, and kBoundCharacters lists every one of them
// again with its kind. The compiler does not tie the two together, so a new constant needs a row
// of its own to be covered. Rows are filled by position, which makes the order id, kind, name part
// of the contract.
struct CharacterEntry {
    // SWF character ids are 16 bits wide and share one number space across sounds, bitmaps,
    // shapes, buttons and sprites, so two constants below may not hold the same value even when
    // their kinds differ.
    std::uint16_t id;
    // An id is a bare number that compiles wherever an id is wanted. The kind is what tells 108, a
    // Button, from 110, a Sprite.
    CharacterKind kind;
    // A view that owns no text: the rows below point it at string literals, which live as long as
    // the program. A row built from a temporary string would leave it dangling.
    std::string_view name;
};

namespace character {

// ---- Movie-wide ----
inline constexpr std::uint16_t kSwishSound = 1;  // exported as "huk"
inline constexpr std::uint16_t kScanlineBitmap = 2;
inline constexpr std::uint16_t kScanlineShape = 3;  // root frame 1, depth 150

// ---- Title (root frame 2) ----
inline constexpr std::uint16_t kCloudLoop = 89;
inline constexpr std::uint16_t kTitleGirl = 99;
inline constexpr std::uint16_t kTitleCaption = 101;
// Listed as a Button, like the other five button constants. A button has its own up, over and down
// states instead of a timeline, so it cannot stand in for a clip.
inline constexpr std::uint16_t kStartButton = 108;
inline constexpr std::uint16_t kHintLine = 110;
inline constexpr std::uint16_t kHowToPlayButton = 115;
// The kind listed for this id is Sprite, not Sound: the id names the clip that holds the music.
// The only Sound in the table is kSwishSound.
inline constexpr std::uint16_t kTitleMusicHolder = 119;  // "intm"
// It is placed inside the panel, not on the root, so a path to it runs through "how". Its id, 145,
// is below the panel's 164 because SWF defines a character before the sprite that places it.
inline constexpr std::uint16_t kReturnButton = 145;      // inside "how"
inline constexpr std::uint16_t kHowToPlayPanel = 164;    // "how"

// ---- Introduction (root frame 6) ----
inline constexpr std::uint16_t kIntroBackground = 165;
inline constexpr std::uint16_t kFlashingRays = 168;
inline constexpr std::uint16_t kOpponentPortrait = 181;  // one frame per level
inline constexpr std::uint16_t kPlayerPortrait = 188;
inline constexpr std::uint16_t kPortraitStrip = 190;
inline constexpr std::uint16_t kFightButton = 199;  // inside the VS burst
inline constexpr std::uint16_t kVsBurst = 200;

// ---- Match (root frame 7): arena and boxers ----
inline constexpr std::uint16_t kOpponent1 = 265;   // "e1"
inline constexpr std::uint16_t kOpponent2 = 280;   // "e2"
inline constexpr std::uint16_t kOpponent3 = 299;   // "e3"
inline constexpr std::uint16_t kOpponent4 = 314;   // "e4"
inline constexpr std::uint16_t kPlayerClip = 384;  // "mc"
// The highest id of the boxers, poses, moves and arena effects, which run from 217 to 462. That
// fits a sprite defined after the characters placed in it.
inline constexpr std::uint16_t kArena = 463;       // "zone"

// Pose clips of the opponents, on the opponent clip's frames (idle, sway,
// punch, guard, hit, knockdown).
inline constexpr std::uint16_t kOpponent1Idle = 236, kOpponent1Sway = 237, kOpponent1Punch = 244, kOpponent1Guard = 252,
                               kOpponent1Hit = 260, kOpponent1Down = 264;
inline constexpr std::uint16_t kOpponent2Idle = 272, kOpponent2Sway = 273, kOpponent2Punch = 274, kOpponent2Guard = 276,
                               kOpponent2Hit = 278, kOpponent2Down = 279;
inline constexpr std::uint16_t kOpponent3Idle = 288, kOpponent3Sway = 289, kOpponent3Punch = 290, kOpponent3Guard = 292,
                               kOpponent3Hit = 296, kOpponent3Down = 298;
inline constexpr std::uint16_t kOpponent4Idle = 303, kOpponent4Sway = 304, kOpponent4Punch = 308, kOpponent4Guard = 309,
                               kOpponent4Hit = 310, kOpponent4Down = 313;

// Move clips on the player clip's frames 1 to 10.
inline constexpr std::uint16_t kMoveStance = 323;
inline constexpr std::uint16_t kMoveSway = 329;
inline constexpr std::uint16_t kMovePunchZ = 336;
inline constexpr std::uint16_t kMovePunchX = 338;
inline constexpr std::uint16_t kMoveGuard = 342;
inline constexpr std::uint16_t kMoveHit = 350;
inline constexpr std::uint16_t kMoveHit2 = 359;
inline constexpr std::uint16_t kMoveSuperCombo = 369;
inline constexpr std::uint16_t kMoveVictory = 382;
inline constexpr std::uint16_t kMoveDazed = 383;

// Effect clips in the arena.
inline constexpr std::uint16_t kBackdrop = 217;       // "jmv"
inline constexpr std::uint16_t kCountDigits = 397;    // "tim2" inside "cnm"
inline constexpr std::uint16_t kCountDisplay = 399;   // "cnm"
inline constexpr std::uint16_t kMashGaugeMask = 402;  // inside "grog"
inline constexpr std::uint16_t kMashGauge = 407;      // "grog"
inline constexpr std::uint16_t kHitTrigger = 410;     // "pch"
inline constexpr std::uint16_t kCountTrigger = 416;   // "cns"
inline constexpr std::uint16_t kBellTrigger = 420;    // "tmup"
inline constexpr std::uint16_t kSuperCutIn = 462;     // "supera"

// ---- Match: HUD and announcements ----
inline constexpr std::uint16_t kDigitsClock = 395;   // b0, b1 inside "tim"
inline constexpr std::uint16_t kClockDisplay = 396;  // "tim"
inline constexpr std::uint16_t kEnergyGauge = 468;   // holds "bar"
inline constexpr std::uint16_t kClockMedallion = 469;
inline constexpr std::uint16_t kBottomBar = 470;
inline constexpr std::uint16_t kLogoPicture = 473;
inline constexpr std::uint16_t kLogoCaption = 477;
inline constexpr std::uint16_t kSuperDialMask = 480;  // turns with the super gauge
inline constexpr std::uint16_t kSuperDial = 483;
inline constexpr std::uint16_t kReadyLamp = 490;
inline constexpr std::uint16_t kGameOver = 498;           // "ovm"
inline constexpr std::uint16_t kFightCall = 503;          // "fht"
inline constexpr std::uint16_t kDigitsRound = 516;        // inside "rrr"
inline constexpr std::uint16_t kSpaceKeyButton = 521;     // inside "rrr"
inline constexpr std::uint16_t kRoundAnnouncement = 522;  // "rrr"
inline constexpr std::uint16_t kRestartButton = 532;      // inside "res"
inline constexpr std::uint16_t kResultPanel = 533;        // "res"
inline constexpr std::uint16_t kKnockout = 536;           // "kom"
inline constexpr std::uint16_t kScoreLabel = 538;
inline constexpr std::uint16_t kDigitsScore = 540;       // b0 to b5 inside "scom"
inline constexpr std::uint16_t kScoreDisplay = 541;      // "scom"
inline constexpr std::uint16_t kMatchMusicHolder = 545;  // "mbgm"
// The largest id in the list, far below the 65535 that the 16-bit type can hold. The table after
// it takes its length from its rows, so adding one needs no count changed.
inline constexpr std::uint16_t kPaperOverlay = 549;

// ---- Sounds (started by frames and buttons; the swish above too) ----
inline constexpr std::uint16_t kRollOverSound = 107;
inline constexpr std::uint16_t kTitleMusic = 118;
inline constexpr std::uint16_t kPanelSound = 128;
inline constexpr std::uint16_t kIntroductionSound = 189;
inline constexpr std::uint16_t kHitSound = 347;
inline constexpr std::uint16_t kComboSound = 363;
inline constexpr std::uint16_t kBellSound = 374;
inline constexpr std::uint16_t kCountSound = 415;
inline constexpr std::uint16_t kSuperSound = 425;
inline constexpr std::uint16_t kUnheardSound = 459;  // on a frame of the super cut-in that play never reaches
inline constexpr std::uint16_t kGameOverSound = 496;
inline constexpr std::uint16_t kGameOverTune = 497;
inline constexpr std::uint16_t kFightSound = 502;
inline constexpr std::uint16_t kMatchMusic = 544;  // the title music's recording, stored again

// ---- Bitmaps and a clip no script addresses ----
inline constexpr std::uint16_t kShadingBitmap = 91;       // the hatching the boxers' shading repeats
inline constexpr std::uint16_t kPanelHeaderBitmap = 122;  // the how-to-play backdrop's ribbon header
inline constexpr std::uint16_t kPanelBoardBitmap = 123;   // and its paper board
inline constexpr std::uint16_t kArenaBitmap = 201;        // the arena's hall
inline constexpr std::uint16_t kGuardFlashBitmap = 247;
inline constexpr std::uint16_t kPaperBitmap = 546;  // the paper overlay's texture
// The fourth digit style: ten digits like the clock's, the round's and the
// score's, kept in the movie's catalogue though no display places it.
inline constexpr std::uint16_t kDigitsSpare = 539;
// The title sky's bitmaps, one a frame of its loop (from 1): 4, 7, then
// every other id from 9.
constexpr std::uint16_t skyBitmap(int frame) {
    return frame == 1 ? 4 : frame == 2 ? 7 : static_cast<std::uint16_t>(9 + 2 * (frame - 3));
}

}  // namespace character

// The one list of bound ids; the movie must hold each with this kind.
inline constexpr std::array kBoundCharacters = {
    CharacterEntry{character::kSwishSound, CharacterKind::Sound, "swish sound"},
    CharacterEntry{character::kScanlineBitmap, CharacterKind::Bitmap, "scanline bitmap"},
    CharacterEntry{character::kScanlineShape, CharacterKind::Shape, "scanline overlay"},
    CharacterEntry{character::kCloudLoop, CharacterKind::Sprite, "cloud loop"},
    CharacterEntry{character::kTitleGirl, CharacterKind::Sprite, "title girl"},
    CharacterEntry{character::kTitleCaption, CharacterKind::Sprite, "title caption"},
    CharacterEntry{character::kStartButton, CharacterKind::Button, "start button"},
    CharacterEntry{character::kHintLine, CharacterKind::Sprite, "hint line"},
    CharacterEntry{character::kHowToPlayButton, CharacterKind::Button, "how-to-play button"},
    CharacterEntry{character::kTitleMusicHolder, CharacterKind::Sprite, "title music holder"},
    CharacterEntry{character::kReturnButton, CharacterKind::Button, "return button"},
    CharacterEntry{character::kHowToPlayPanel, CharacterKind::Sprite, "how-to-play panel"},
    CharacterEntry{character::kIntroBackground, CharacterKind::Shape, "introduction background"},
    CharacterEntry{character::kFlashingRays, CharacterKind::Sprite, "flashing rays"},
    CharacterEntry{character::kOpponentPortrait, CharacterKind::Sprite, "opponent portrait"},
    CharacterEntry{character::kPlayerPortrait, CharacterKind::Sprite, "player portrait"},
    CharacterEntry{character::kPortraitStrip, CharacterKind::Sprite, "portrait strip"},
    CharacterEntry{character::kFightButton, CharacterKind::Button, "fight button"},
    CharacterEntry{character::kVsBurst, CharacterKind::Sprite, "VS burst"},
    CharacterEntry{character::kOpponent1, CharacterKind::Sprite, "opponent 1"},
    CharacterEntry{character::kOpponent2, CharacterKind::Sprite, "opponent 2"},
    CharacterEntry{character::kOpponent3, CharacterKind::Sprite, "opponent 3"},
    CharacterEntry{character::kOpponent4, CharacterKind::Sprite, "opponent 4"},
    CharacterEntry{character::kOpponent1Idle, CharacterKind::Sprite, "opponent 1 idle"},
    CharacterEntry{character::kOpponent1Sway, CharacterKind::Sprite, "opponent 1 sway"},
    CharacterEntry{character::kOpponent1Punch, CharacterKind::Sprite, "opponent 1 punch"},
    CharacterEntry{character::kOpponent1Guard, CharacterKind::Sprite, "opponent 1 guard"},
    CharacterEntry{character::kOpponent1Hit, CharacterKind::Sprite, "opponent 1 hit"},
    CharacterEntry{character::kOpponent1Down, CharacterKind::Sprite, "opponent 1 knockdown"},
    CharacterEntry{character::kOpponent2Idle, CharacterKind::Sprite, "opponent 2 idle"},
    CharacterEntry{character::kOpponent2Sway, CharacterKind::Sprite, "opponent 2 sway"},
    CharacterEntry{character::kOpponent2Punch, CharacterKind::Sprite, "opponent 2 punch"},
    CharacterEntry{character::kOpponent2Guard, CharacterKind::Sprite, "opponent 2 guard"},
    CharacterEntry{character::kOpponent2Hit, CharacterKind::Sprite, "opponent 2 hit"},
    CharacterEntry{character::kOpponent2Down, CharacterKind::Sprite, "opponent 2 knockdown"},
    CharacterEntry{character::kOpponent3Idle, CharacterKind::Sprite, "opponent 3 idle"},
    CharacterEntry{character::kOpponent3Sway, CharacterKind::Sprite, "opponent 3 sway"},
    CharacterEntry{character::kOpponent3Punch, CharacterKind::Sprite, "opponent 3 punch"},
    CharacterEntry{character::kOpponent3Guard, CharacterKind::Sprite, "opponent 3 guard"},
    CharacterEntry{character::kOpponent3Hit, CharacterKind::Sprite, "opponent 3 hit"},
    CharacterEntry{character::kOpponent3Down, CharacterKind::Sprite, "opponent 3 knockdown"},
    CharacterEntry{character::kOpponent4Idle, CharacterKind::Sprite, "opponent 4 idle"},
    CharacterEntry{character::kOpponent4Sway, CharacterKind::Sprite, "opponent 4 sway"},
    CharacterEntry{character::kOpponent4Punch, CharacterKind::Sprite, "opponent 4 punch"},
    CharacterEntry{character::kOpponent4Guard, CharacterKind::Sprite, "opponent 4 guard"},
    CharacterEntry{character::kOpponent4Hit, CharacterKind::Sprite, "opponent 4 hit"},
    CharacterEntry{character::kOpponent4Down, CharacterKind::Sprite, "opponent 4 knockdown"},
    CharacterEntry{character::kMoveStance, CharacterKind::Sprite, "stance"},
    CharacterEntry{character::kMoveSway, CharacterKind::Sprite, "sway"},
    CharacterEntry{character::kMovePunchZ, CharacterKind::Sprite, "Z punch"},
    CharacterEntry{character::kMovePunchX, CharacterKind::Sprite, "X punch"},
    CharacterEntry{character::kMoveGuard, CharacterKind::Sprite, "guard"},
    CharacterEntry{character::kMoveHit, CharacterKind::Sprite, "hit reaction"},
    CharacterEntry{character::kMoveHit2, CharacterKind::Sprite, "second hit reaction"},
    CharacterEntry{character::kMoveSuperCombo, CharacterKind::Sprite, "super combo"},
    CharacterEntry{character::kMoveVictory, CharacterKind::Sprite, "victory pose"},
    CharacterEntry{character::kMoveDazed, CharacterKind::Sprite, "dazed pose"},
    CharacterEntry{character::kPlayerClip, CharacterKind::Sprite, "player clip"},
    CharacterEntry{character::kBackdrop, CharacterKind::Sprite, "moving backdrop"},
    CharacterEntry{character::kCountDigits, CharacterKind::Sprite, "count digits"},
    CharacterEntry{character::kCountDisplay, CharacterKind::Sprite, "count display"},
    CharacterEntry{character::kMashGaugeMask, CharacterKind::Sprite, "mash gauge mask"},
    CharacterEntry{character::kMashGauge, CharacterKind::Sprite, "mash gauge"},
    CharacterEntry{character::kHitTrigger, CharacterKind::Sprite, "hit sound trigger"},
    CharacterEntry{character::kCountTrigger, CharacterKind::Sprite, "count sound trigger"},
    CharacterEntry{character::kBellTrigger, CharacterKind::Sprite, "bell trigger"},
    CharacterEntry{character::kSuperCutIn, CharacterKind::Sprite, "super cut-in"},
    CharacterEntry{character::kArena, CharacterKind::Sprite, "arena"},
    CharacterEntry{character::kDigitsClock, CharacterKind::Sprite, "clock digit"},
    CharacterEntry{character::kClockDisplay, CharacterKind::Sprite, "round clock display"},
    CharacterEntry{character::kEnergyGauge, CharacterKind::Sprite, "energy gauge"},
    CharacterEntry{character::kClockMedallion, CharacterKind::Shape, "clock medallion"},
    CharacterEntry{character::kBottomBar, CharacterKind::Shape, "bottom bar"},
    CharacterEntry{character::kLogoPicture, CharacterKind::Sprite, "studio logo picture"},
    CharacterEntry{character::kLogoCaption, CharacterKind::Sprite, "studio logo caption"},
    CharacterEntry{character::kSuperDialMask, CharacterKind::Sprite, "super dial mask"},
    CharacterEntry{character::kSuperDial, CharacterKind::Sprite, "super dial"},
    CharacterEntry{character::kReadyLamp, CharacterKind::Sprite, "ready lamp"},
    CharacterEntry{character::kGameOver, CharacterKind::Sprite, "game-over announcement"},
    CharacterEntry{character::kFightCall, CharacterKind::Sprite, "fight call"},
    CharacterEntry{character::kDigitsRound, CharacterKind::Sprite, "round digit"},
    CharacterEntry{character::kSpaceKeyButton, CharacterKind::Button, "Space key button"},
    CharacterEntry{character::kRoundAnnouncement, CharacterKind::Sprite, "round announcement"},
    CharacterEntry{character::kRestartButton, CharacterKind::Button, "restart button"},
    CharacterEntry{character::kResultPanel, CharacterKind::Sprite, "result panel"},
    CharacterEntry{character::kKnockout, CharacterKind::Sprite, "knockout announcement"},
    CharacterEntry{character::kScoreLabel, CharacterKind::Sprite, "score label"},
    CharacterEntry{character::kDigitsScore, CharacterKind::Sprite, "score digit"},
    CharacterEntry{character::kScoreDisplay, CharacterKind::Sprite, "score display"},
    CharacterEntry{character::kMatchMusicHolder, CharacterKind::Sprite, "match music holder"},
    CharacterEntry{character::kPaperOverlay, CharacterKind::Sprite, "paper overlay"},
};

}  // namespace kestrimo::game

// The opponents face the player, so they share one kind of rig: legs,
// trunks, torso, head with a face that changes (calm, hurt, dazed), and two
// arms of upper arm, forearm and glove, drawn in front of the body. Each
// opponent has its own drawings and proportions (its Build) and its own
// pose tables (its Figure).
#pragma once

#include <QPointF>
#include <QString>

#include <functional>
#include <vector>

#include "assets/boxer_effects.h"
#include "assets/rig.h"

namespace kestrimo::assets::opponents {

// Where an opponent's parts join, in its own drawings.
struct Build {
    QPointF hips;           // where the legs hang from, in the clip
    QPointF waist;          // the torso's origin in the trunks' drawing
    QPointF shoulder;       // the right shoulder in the torso's drawing (the left is its mirror)
    QPointF neck;           // the head's origin in the torso's drawing
    QPointF face;           // the face's centre in the head's drawing
    double upperArm;        // shoulder to elbow
    double forearm;         // elbow to wrist
    bool openHand = false;  // a second glove drawing, open, for slaps
    // The figure's size in its clip and where its drawings' origin stands.
    double scale = 1;
    QPointF origin;
};

rig::Rig frontRig(const QString& folder, const Build& b);

// Faces, by look index.
enum Face { kCalm = 0, kHurt = 1, kDazed = 2 };

// The body in a pose: slid sideways whole (`x`), bobbing at the hips,
// leaning and shifting the torso, turning the head; `face` picks the face.
struct Body {
    double x = 0, bob = 0, hips = 0, lean = 0, shift = 0, rise = 0;
    double head = 0, headX = 0, headY = 0;
    int face = kCalm;
};

// Where the wrists go, in the torso's drawing; where the glove points, in
// degrees in the torso's drawing whatever the arm does (0 down, 90 to the
// left, 180 up, -90 to the right); its size (bigger: nearer the viewer),
// its drawing (1: open) and the way each elbow bends.
struct Hand {
    QPointF at;
    double aim = 180, size = 1;
    int look = 0;
    int bend = 1;
    double stretch = 1;  // the arm's length, below 1 foreshortened
};

rig::Pose frontPose(const rig::Rig& rig, const Body& body, const Hand& right, const Hand& left);

// One opponent's art: its rig and a table of keys per pose clip, where the
// face is for the burst and the stars, and anything a clip adds.
struct Figure {
    rig::Rig rig;
    std::vector<rig::Key> idle, sway, punch, guard, hit, down;
    // Where the face and the guard flash are, in the figure's own units
    // (before its base), and the effects' size there.
    QPointF face;
    QPointF crown;  // the top of the head, where the ring of stars circles
    double effectSize = 1;
    QPointF guardFlash;
    // How far below the clip's origin its feet stand, where its shadow lies.
    double floor = 0;
    // Extra art of the punch clip (e4's flame trail), given the effects, in
    // the clip's units.
    std::function<void(Frames&, const effects::Shapes&)> punchExtra;
};

Figure bun();
Figure dandy();
Figure brick();
Figure blaze();

}  // namespace kestrimo::assets::opponents

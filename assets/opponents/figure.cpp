/*
 * Builds the front-facing rig from one opponent's proportions and expands a body and two hands
 * into a full pose for it. Both functions use the same part names, so a rename must be made in
 * both. A pose takes its sizes and stretches first, then the arms reach, then the gloves turn, as
 * each step reads what the one before wrote.
 */
#include "assets/opponents/figure.h"

namespace kestrimo::assets::opponents {

rig::Rig frontRig(const QString& folder, const Build& b) {
    auto art = [&](const char* name) {
        return QStringLiteral("boxers/") + folder + QLatin1Char('/') + QLatin1String(name) + QStringLiteral(".svg");
    };
    std::vector<QString> glove = {art("glove")};
    // A hand with look 1 needs this second drawing; without it rig::animate throws.
    if (b.openHand) glove.push_back(art("glove_open"));
    const QPointF left(-b.shoulder.x(), b.shoulder.y());
    // List order is drawing order: later parts get higher depths, so forearms and gloves pass in
    // front of the face.
    rig::Rig rig{{
        {"legs", "", b.hips, {art("legs")}},
        {"trunks", "legs", {0, 0}, {art("trunks")}},
        {"torso", "trunks", b.waist, {art("torso")}},
        {"upperArmL", "torso", left, {art("upper_arm")}, true},
        {"upperArmR", "torso", b.shoulder, {art("upper_arm")}},
        {"head", "torso", b.neck, {art("head")}},
        {"face", "head", b.face, {art("face"), art("face_hurt"), art("face_dazed")}},
        {"forearmL", "upperArmL", {0, b.upperArm}, {art("forearm")}, true},
        {"forearmR", "upperArmR", {0, b.upperArm}, {art("forearm")}},
        {"gloveL", "forearmL", {0, b.forearm}, glove, true},
        {"gloveR", "forearmR", {0, b.forearm}, glove},
    }};
    // The scale comes before the shift, so the origin is in clip units: Brick's hips at 20 land at
    // 20 * 1.25 + 46 = 71.
    rig.base = QTransform::fromScale(b.scale, b.scale) * QTransform::fromTranslate(b.origin.x(), b.origin.y());
    return rig;
}

namespace {
// A lean of 10 turns the trunks 7 and the torso 3 more.
constexpr double kHipsShare = 0.7;
}  // namespace

rig::Pose frontPose(const rig::Rig& rig, const Body& body, const Hand& right, const Hand& left) {
    rig::Pose p = {
        {"legs", {.dx = body.x}},
        // The hips follow part of a lean, so the torso never turns so far
        // over the trunks that their waistband shows at one corner.
        {"trunks", {.rot = body.hips + kHipsShare * body.lean, .dy = body.bob}},
        {"torso", {.rot = (1 - kHipsShare) * body.lean, .dx = body.shift, .dy = body.rise}},
        {"head", {.rot = body.head, .dx = body.headX, .dy = body.headY}},
        {"face", {.look = body.face}},
        {"upperArmR", {.sy = right.stretch}},
        {"forearmR", {.sy = right.stretch}},
        {"gloveR", {.sx = right.size, .sy = right.size, .look = right.look}},
        {"upperArmL", {.sy = left.stretch}},
        {"forearmL", {.sy = left.stretch}},
        {"gloveL", {.sx = left.size, .sy = left.size, .look = left.look}},
    };
    rig::reach(rig, p, "upperArmR", "forearmR", "gloveR", right.at, -right.bend);
    rig::reach(rig, p, "upperArmL", "forearmL", "gloveL", left.at, -left.bend);
    // The gloves point where they are told, whatever the arms' angles.
    p["gloveR"].rot = right.aim - p["upperArmR"].rot - p["forearmR"].rot;
    // Turns add up down the arm, so those above the glove are taken off. The aim is not wrapped:
    // easing from 270 to 530 spins the glove onward.
    p["gloveL"].rot = left.aim - p["upperArmL"].rot - p["forearmL"].rot;
    return p;
}

}  // namespace kestrimo::assets::opponents

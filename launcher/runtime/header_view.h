// A surface that shows a movie's header and its own frame clock instead of
// playing the movie: what the browser box shows until a player is plugged in.
#pragma once

#include <QSet>

#include <cstdint>

#include "launcher/runtime/movie_surface.h"

namespace kestrimo::runtime {

class HeaderView final : public MovieSurface {
public:
    QString load(swf::Movie movie) override;
    void advance(int ticks) override;
    void paint(QPainter& painter, const QRectF& target) override;
    void keyDown(int code) override { held_.insert(code); }
    void keyUp(int code) override { held_.remove(code); }
    void releaseAllKeys() override { held_.clear(); }
    void mousePress(QPointF) override {}
    void mouseRelease(QPointF) override {}
    void mouseMove(QPointF) override {}

    // The frame the clock has reached, from 1, wrapping after the last frame.
    int currentFrame() const { return frame_; }
    std::int64_t ticks() const { return ticks_; }
    const QSet<int>& heldKeys() const { return held_; }
    // The lines painted on the stage.
    QStringList lines() const;

private:
    bool loaded_ = false;
    std::uint8_t version_ = 0;
    swf::Rect stage_;
    std::uint16_t frameRate_ = 0;  // 8.8 fixed
    std::uint16_t frameCount_ = 0;
    std::size_t tagCount_ = 0;
    std::int64_t ticks_ = 0;
    int frame_ = 1;
    QSet<int> held_;
};

}  // namespace kestrimo::runtime

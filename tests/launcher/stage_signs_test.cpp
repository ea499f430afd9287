// The launcher's signs over the stage are drawn once and then copied: a sign
// kept from an earlier paint shows what a sign drawn afresh shows, after its
// line changes and after the stage moves or changes size.
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include "launcher/stage_signs.h"

namespace kestrimo::launcher {
namespace {

QImage backdrop() {
    QImage image(727, 605, QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) image.setPixel(x, y, qRgb(x * 7 & 255, y * 3 & 255, (x ^ y) & 255));
    return image;
}

QImage painted(const StageSigns& signs, const QRectF& stage) {
    QImage image = backdrop();
    QPainter painter(&image);
    signs.paint(painter, stage);
    return image;
}

TEST(StageSigns, AKeptSignShowsWhatOneDrawnAfreshShows) {
    const QRectF wide(0, 29.94, 727, 545.12), small(20.5, 40.25, 503.3, 377.5);
    StageSigns kept;
    kept.setReplay(QStringLiteral("replay ×1　　1 2 4 速度"));
    kept.setBanner(QStringLiteral("新纪录！3000 分"));
    ASSERT_NE(painted(kept, wide), backdrop()) << "the signs show";

    const struct {
        const char* what;
        QString replay;
        QRectF stage;
    } steps[] = {
        {"the same again", QStringLiteral("replay ×1　　1 2 4 速度"), wide},
        {"another line", QStringLiteral("replay ×4　　1 2 4 速度"), wide},
        {"another stage", QStringLiteral("replay ×4　　1 2 4 速度"), small},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.what);
        kept.setReplay(step.replay);
        StageSigns fresh;
        fresh.setReplay(step.replay);
        fresh.setBanner(QStringLiteral("新纪录！3000 分"));
        EXPECT_EQ(painted(kept, step.stage), painted(fresh, step.stage));
    }
}

}  // namespace
}  // namespace kestrimo::launcher

/*
 * Checks a form's ordered field list, then the service that posts one object's fields and loads
 * the reply into a target object. A request passes through three steps: sendAndLoad hands it to
 * the fake poster, answer supplies a result by request index, and deliverPending applies what has
 * arrived and runs onLoad. The target stays unchanged until that last step, so the tests look at
 * the state between the calls. The poster outlives the service throughout, which lets a reply come
 * after the service has gone.
 */
#include <gtest/gtest.h>

#include "game/player/services/form_post.h"

namespace kestrimo::player {
namespace {

PostResult okReply(std::initializer_list<std::pair<const char*, const char*>> fields) {
    PostResult r;
    for (const auto& [name, value] : fields) r.reply.set(name, value);
    return r;
}

TEST(FormFields, KeepFirstSetOrderAndReplaceInPlace) {
    FormFields f;
    f.set("bubi1", "");
    f.set("score", "100");
    f.set("game_id", "67");
    f.set("score", "150");
    // score is set second and again last. It keeps its second place and takes the value 150, so a
    // repeated name is neither moved nor stored twice.
    const std::vector<FormFields::Item> expected = {{"bubi1", ""}, {"score", "150"}, {"game_id", "67"}};
    EXPECT_EQ(f.items(), expected);
    ASSERT_NE(f.get("score"), nullptr);
    EXPECT_EQ(*f.get("score"), "150");
    EXPECT_EQ(f.get("user_id"), nullptr);
    EXPECT_TRUE(f.remove("bubi1"));
    EXPECT_FALSE(f.remove("bubi1"));
    EXPECT_EQ(f.size(), 2u);
}

class LoadVarsTest : public ::testing::Test {
protected:
    // The service is built from the poster, so the poster has to be declared first; it is then
    // also destroyed last.
    FakeFormPoster poster;
    LoadVarsService service{poster};
};

TEST_F(LoadVarsTest, ReplyFieldsAreSetAndOnLoadRunsOnlyBetweenTicks) {
    auto request = std::make_shared<LoadVars>();
    request->fields.set("score", "350");
    request->fields.set("game_id", "67");
    int loads = 0;
    std::string seenResult;
    // Reads result_var without a null check, which holds only if the reply's fields are set before
    // onLoad runs.
    request->onLoad = [&](LoadVars& self) {
        ++loads;
        seenResult = *self.fields.get("result_var");
    };
    ASSERT_TRUE(service.sendAndLoad("http://portal.test/all/end.php?ran=5", request, request, "POST"));
    ASSERT_EQ(poster.requests().size(), 1u);
    EXPECT_EQ(poster.requests()[0].url, "http://portal.test/all/end.php?ran=5");
    EXPECT_EQ(poster.requests()[0].fields, request->fields);
    EXPECT_EQ(service.inFlight(), 1u);

    EXPECT_EQ(service.deliverPending(), 0) << "nothing has arrived";
    ASSERT_TRUE(poster.answer(0, okReply({{"result_var", "12"}, {"extra", "x"}})));
    EXPECT_EQ(loads, 0) << "an arriving reply waits for the gap between ticks";
    EXPECT_EQ(request->fields.get("result_var"), nullptr);

    EXPECT_EQ(service.deliverPending(), 1);
    EXPECT_EQ(loads, 1);
    EXPECT_EQ(seenResult, "12");
    EXPECT_EQ(*request->fields.get("extra"), "x");
    EXPECT_EQ(*request->fields.get("score"), "350") << "sent fields stay";
    EXPECT_EQ(service.inFlight(), 0u);
    EXPECT_EQ(service.deliverPending(), 0);
    EXPECT_EQ(loads, 1) << "onLoad runs once per reply";
    EXPECT_FALSE(poster.answer(0, okReply({}))) << "a request is answered once";
}

TEST_F(LoadVarsTest, TheReplyGoesToTheTargetEvenWhenTheScriptsDroppedIt) {
    auto source = std::make_shared<LoadVars>();
    source->fields.set("a", "1");
    bool loaded = false;
    {
        // This is the test's only pointer to the target and it ends with the block, so the pending
        // request has to keep the object alive until delivery.
        auto target = std::make_shared<LoadVars>();
        target->onLoad = [&](LoadVars& self) { loaded = self.fields.get("b") && *self.fields.get("b") == "2"; };
        service.sendAndLoad("http://portal.test/x", source, target, "post");
    }
    poster.answer(0, okReply({{"b", "2"}}));
    EXPECT_EQ(service.deliverPending(), 1);
    EXPECT_TRUE(loaded);
    EXPECT_EQ(source->fields.get("b"), nullptr) << "the source is not the target";
}

TEST_F(LoadVarsTest, FailuresRunNothingAndAreKeptForTheHost) {
    auto request = std::make_shared<LoadVars>();
    request->fields.set("score", "0");
    bool loaded = false;
    request->onLoad = [&](LoadVars&) { loaded = true; };
    service.sendAndLoad("http://portal.test/x", request, request, "POST");
    PostResult refused;
    refused.status = PostStatus::NetworkError;
    refused.error = "connection refused";
    poster.answer(0, refused);
    // A failed reply counts as no delivery, yet it still ends the request: inFlight drops to 0 and
    // the result moves to the failures, which takeFailures hands over once.
    EXPECT_EQ(service.deliverPending(), 0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(request->fields.size(), 1u);
    EXPECT_EQ(service.inFlight(), 0u);
    const auto failures = service.takeFailures();
    ASSERT_EQ(failures.size(), 1u);
    EXPECT_EQ(failures[0].error, "connection refused");
    EXPECT_TRUE(service.takeFailures().empty());
}

TEST_F(LoadVarsTest, RejectsOtherMethodsAndMissingObjects) {
    auto lv = std::make_shared<LoadVars>();
    EXPECT_FALSE(service.sendAndLoad("http://portal.test/x", lv, lv, "GET"));
    EXPECT_FALSE(service.sendAndLoad("http://portal.test/x", nullptr, lv, "POST"));
    EXPECT_FALSE(service.sendAndLoad("http://portal.test/x", lv, nullptr, "POST"));
    EXPECT_TRUE(poster.requests().empty());
    EXPECT_EQ(service.inFlight(), 0u);
}

TEST_F(LoadVarsTest, AnOnLoadMayPostAgain) {
    auto first = std::make_shared<LoadVars>();
    auto second = std::make_shared<LoadVars>();
    // Runs inside deliverPending, so the service has to accept a new request while it is still
    // delivering. The count of 1 below is the first reply; the second request stays in flight,
    // unanswered.
    first->onLoad = [&](LoadVars&) { service.sendAndLoad("http://portal.test/2", second, second, "POST"); };
    service.sendAndLoad("http://portal.test/1", first, first, "POST");
    poster.answer(0, okReply({}));
    EXPECT_EQ(service.deliverPending(), 1);
    ASSERT_EQ(poster.requests().size(), 2u);
    EXPECT_EQ(service.inFlight(), 1u);
}

TEST(LoadVarsService, AReplyAfterTheServiceIsGoneIsDropped) {
    FakeFormPoster poster;
    auto lv = std::make_shared<LoadVars>();
    bool loaded = false;
    lv->onLoad = [&](LoadVars&) { loaded = true; };
    {
        LoadVarsService service(poster);
        service.sendAndLoad("http://portal.test/x", lv, lv, "POST");
    }
    // The poster still holds the request and accepts the answer, but the reply has to end there
    // without touching the destroyed service or the target.
    EXPECT_TRUE(poster.answer(0, okReply({{"result_var", "1"}})));
    EXPECT_FALSE(loaded);
    EXPECT_EQ(lv->fields.get("result_var"), nullptr);
}

}  // namespace
}  // namespace kestrimo::player

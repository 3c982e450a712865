// Camera conversions between screen and board, and the seeded random generator.
#include <gtest/gtest.h>

#include "engine/camera.h"
#include "engine/device.h"
#include "engine/engine.h"
#include "engine/random.h"

namespace engine {
namespace {

TEST(CameraTest, ScreenCentreIsTheBoardPointInFrontAndCornersSpanTheView) {
  Engine engine;
  Device::SetScreenSize(1000, 2000);
  GameObject* o = engine.scene().root().CreateChild("Main Camera");
  o->transform().position = {1, 2, -10};
  auto* camera = o->AddComponent<Camera>();
  camera->field_of_view = 90;  // half height at distance 10 is 10
  Vec3 centre = camera->ScreenToWorldPoint({500, 1000, 10});
  EXPECT_NEAR(centre.x, 1, 1e-5);
  EXPECT_NEAR(centre.y, 2, 1e-5);
  EXPECT_NEAR(centre.z, 0, 1e-5);
  Vec3 top_right = camera->ScreenToWorldPoint({1000, 2000, 10});
  EXPECT_NEAR(top_right.y, 12, 1e-4);
  EXPECT_NEAR(top_right.x, 6, 1e-4) << "aspect 0.5 halves the width";
  Vec3 back = camera->WorldToScreenPoint({3.5f, -4, 0});
  Vec3 again = camera->ScreenToWorldPoint(back);
  EXPECT_NEAR(again.x, 3.5f, 1e-4);
  EXPECT_NEAR(again.y, -4, 1e-4);
  Device::SetInfo({});
}

TEST(RandomTest, TheSameSeedGivesTheSameSequenceAndRangesHold) {
  Random::InitState(42);
  float a[5];
  for (float& v : a) v = Random::Range(0.1f, 0.7f);
  Random::InitState(42);
  for (float v : a) EXPECT_EQ(Random::Range(0.1f, 0.7f), v);
  Random::InitState(7);
  bool differs = false;
  for (float v : a) differs |= Random::Range(0.1f, 0.7f) != v;
  EXPECT_TRUE(differs);
  for (int i = 0; i < 1000; ++i) {
    float f = Random::Range(0.1f, 0.7f);
    ASSERT_GE(f, 0.1f);
    ASSERT_LE(f, 0.7f);
    int n = Random::Range(0, 3);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 3);
  }
  EXPECT_EQ(Random::Range(5, 5), 5) << "an empty range gives its start";
}

}  // namespace
}  // namespace engine
